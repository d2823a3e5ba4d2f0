; Corvane's Windows installer, made by scripts/windows-package.sh with
; Debian's NSIS:
;   makensis -DVERSION=1.9.0 -DSTAGE=<folder> -DOUTFILE=<setup.exe> corvane.nsi
;   [-DWITH_WINDOW] [-DWITH_GUIDE]  when corvane.exe and the guide are staged
; STAGE holds the program folder as installed; install-files.nsh and
; uninstall-files.nsh (written by the script) name each file, so that the
; uninstaller removes exactly what was installed and never the user's own
; files (settings, activity log, reports) in a program folder.
; A 64-bit installer: it runs where the 64-bit programs run (Wine64 too).
Target amd64-unicode
SetCompressor /SOLID lzma
RequestExecutionLevel admin
ManifestDPIAware true

!include "MUI2.nsh"
!include "x64.nsh"

Name "Corvane ${VERSION}"
OutFile "${OUTFILE}"
InstallDir "$PROGRAMFILES64\Corvane"
InstallDirRegKey HKLM "Software\Corvane" "InstallFolder"
BrandingText "Corvane ${VERSION}"
!define UNINSTALL_KEY "Software\Microsoft\Windows\CurrentVersion\Uninstall\Corvane"

!define MUI_ICON "${STAGE}\..\corvane.ico"
!define MUI_UNICON "${STAGE}\..\corvane.ico"
!ifdef WITH_WINDOW
!define MUI_FINISHPAGE_RUN "$INSTDIR\corvane.exe"
!endif
!insertmacro MUI_PAGE_DIRECTORY
!insertmacro MUI_PAGE_INSTFILES
!insertmacro MUI_PAGE_FINISH
!insertmacro MUI_UNPAGE_CONFIRM
!insertmacro MUI_UNPAGE_INSTFILES
!insertmacro MUI_LANGUAGE "English"

VIProductVersion "${VERSION}.0"
VIAddVersionKey "ProductName" "Corvane"
VIAddVersionKey "FileDescription" "Corvane ${VERSION} setup"
VIAddVersionKey "FileVersion" "${VERSION}"
VIAddVersionKey "ProductVersion" "${VERSION}"
VIAddVersionKey "LegalCopyright" "Corvane"

Function .onInit
    ${IfNot} ${RunningX64}
        MessageBox MB_ICONSTOP "Corvane needs 64-bit Windows." /SD IDOK
        Abort
    ${EndIf}
    SetRegView 64
FunctionEnd

Function un.onInit
    SetRegView 64
FunctionEnd

Section "Corvane"
    SetShellVarContext all
    !include "install-files.nsh"
    WriteUninstaller "$INSTDIR\Uninstall Corvane.exe"

    CreateDirectory "$SMPROGRAMS\Corvane"
!ifdef WITH_WINDOW
    CreateShortcut "$SMPROGRAMS\Corvane\Corvane.lnk" "$INSTDIR\corvane.exe" "" "$INSTDIR\corvane.exe" 0
!endif
!ifdef WITH_GUIDE
    CreateShortcut "$SMPROGRAMS\Corvane\Corvane guide.lnk" "$INSTDIR\Corvane.pdf"
!endif
    CreateShortcut "$SMPROGRAMS\Corvane\Uninstall Corvane.lnk" "$INSTDIR\Uninstall Corvane.exe"

    WriteRegStr HKLM "Software\Corvane" "InstallFolder" "$INSTDIR"
    WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayName" "Corvane"
    WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayVersion" "${VERSION}"
    WriteRegStr HKLM "${UNINSTALL_KEY}" "Publisher" "Corvane"
    WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayIcon" "$INSTDIR\corvane.exe"
    WriteRegStr HKLM "${UNINSTALL_KEY}" "InstallLocation" "$INSTDIR"
    WriteRegStr HKLM "${UNINSTALL_KEY}" "UninstallString" '"$INSTDIR\Uninstall Corvane.exe"'
    WriteRegStr HKLM "${UNINSTALL_KEY}" "QuietUninstallString" '"$INSTDIR\Uninstall Corvane.exe" /S'
    WriteRegDWORD HKLM "${UNINSTALL_KEY}" "NoModify" 1
    WriteRegDWORD HKLM "${UNINSTALL_KEY}" "NoRepair" 1
SectionEnd

Section "Uninstall"
    SetShellVarContext all
    ; Only what the installer put there: a program folder the user kept
    ; beside the programs (settings, Data\, reports) stays, and so does
    ; %LOCALAPPDATA%\Corvane.
    !include "uninstall-files.nsh"
    Delete "$INSTDIR\Uninstall Corvane.exe"
    RMDir "$INSTDIR"
    Delete "$SMPROGRAMS\Corvane\Corvane.lnk"
    Delete "$SMPROGRAMS\Corvane\Corvane guide.lnk"
    Delete "$SMPROGRAMS\Corvane\Uninstall Corvane.lnk"
    RMDir "$SMPROGRAMS\Corvane"
    DeleteRegKey HKLM "${UNINSTALL_KEY}"
    DeleteRegKey HKLM "Software\Corvane"
SectionEnd
