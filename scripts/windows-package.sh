#!/usr/bin/env bash
# Corvane for Windows as users get it, from a Windows cross-build:
#   scripts/windows-package.sh BUILD [GUIDE]
# BUILD is the cross-build folder (cmake/mingw-w64-x86_64.cmake), GUIDE the
# help document Corvane.pdf made by the Linux build (left out when missing).
# The DLLs come from $CORVANE_WINDOWS_DEPS (scripts/windows-deps.sh --prefix)
# and MinGW-w64's runtime. Writes into BUILD/package/:
#   Corvane/                              the program folder as installed
#   Corvane-Setup-VERSION-x64.exe         the installer (NSIS; /S installs silently)
#   Corvane-VERSION-x64.zip               the portable program (runs from its folder)
# and fails when an .exe or .dll imports a DLL that is neither shipped nor
# part of Windows. Prints the paths of the two files, one a line, last.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=$(realpath "${1:?usage: windows-package.sh BUILD [GUIDE]}")
guide=${2:-}
deps=${CORVANE_WINDOWS_DEPS:-}
host=x86_64-w64-mingw32
out=$build/package
stage=$out/Corvane
version=$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' "$build/CMakeCache.txt")
[ -n "$version" ] || { echo "windows-package: no project version in $build/CMakeCache.txt" >&2; exit 1; }

rm -rf "$out"
mkdir -p "$stage/fonts"
for exe in corvane.exe corvane-cli.exe; do
    if [ -f "$build/bin/$exe" ]; then cp "$build/bin/$exe" "$stage/"; fi
done
[ -f "$stage/corvane-cli.exe" ] || { echo "windows-package: no $build/bin/corvane-cli.exe" >&2; exit 1; }
if [ -n "$guide" ] && [ -f "$guide" ]; then cp "$guide" "$stage/Corvane.pdf"; fi
cp "$root/packaging/windows/corvane.ico" "$out/"
if [ -d "$build/bin/translations" ]; then cp -r "$build/bin/translations" "$stage/"; fi

# Qt's plugins: the Windows platform and the native styles.
if [ -f "$stage/corvane.exe" ]; then
    [ -n "$deps" ] || { echo "windows-package: CORVANE_WINDOWS_DEPS is not set" >&2; exit 1; }
    mkdir -p "$stage/platforms" "$stage/styles"
    cp "$deps/plugins/platforms/qwindows.dll" "$stage/platforms/"
    cp "$deps"/plugins/styles/*.dll "$stage/styles/" 2>/dev/null || true
fi

# The fonts the report is drawn with, as the Debian package brings them:
# Liberation Sans, DejaVu Sans (Greek, Cyrillic, Arabic, Hebrew), Droid Sans
# Fallback (Chinese, Japanese, Korean) and Symbola (symbols), each with its
# licence.
fonts=/usr/share/fonts/truetype
for font in liberation/LiberationSans-Regular.ttf liberation/LiberationSans-Bold.ttf \
    dejavu/DejaVuSans.ttf dejavu/DejaVuSans-Bold.ttf droid/DroidSansFallbackFull.ttf \
    ancient-scripts/Symbola_hint.ttf; do
    [ -f "$fonts/$font" ] || { echo "windows-package: missing font $fonts/$font (scripts/setup.sh installs it)" >&2; exit 1; }
    cp "$fonts/$font" "$stage/fonts/"
done
for package in fonts-liberation fonts-dejavu-core fonts-droid-fallback fonts-symbola; do
    if [ -f "/usr/share/doc/$package/copyright" ]; then
        cp "/usr/share/doc/$package/copyright" "$stage/fonts/$package-copyright.txt"
    fi
done

# Every DLL a shipped file imports, found in the library cache or MinGW's
# runtime, until nothing new is needed. Windows' own DLLs stay behind.
search=()
[ -n "$deps" ] && search+=("$deps/bin")
search+=("$(dirname "$("$host-gcc-posix" -print-libgcc-file-name)")" "/usr/$host/lib")
is_system_dll() {
    case "${1,,}" in
    kernel32.dll | user32.dll | gdi32.dll | shell32.dll | advapi32.dll | ole32.dll | oleaut32.dll | \
        comdlg32.dll | comctl32.dll | winspool.drv | imm32.dll | winmm.dll | uxtheme.dll | \
        dwmapi.dll | version.dll | ws2_32.dll | shlwapi.dll | msvcrt.dll | userenv.dll | \
        netapi32.dll | setupapi.dll | crypt32.dll | bcrypt.dll | mpr.dll | ntdll.dll | \
        dwrite.dll | d2d1.dll | d3d9.dll | d3d11.dll | d3d12.dll | dxgi.dll | shcore.dll | \
        wtsapi32.dll | authz.dll | rpcrt4.dll | secur32.dll | iphlpapi.dll | dnsapi.dll | \
        usp10.dll | msimg32.dll | opengl32.dll | api-ms-win-*.dll) return 0 ;;
    *) return 1 ;;
    esac
}
imports() { "$host-objdump" -p "$1" | sed -n 's/^[[:space:]]*DLL Name: //p'; }
shipped() { find "$stage" -iname "$1" -print -quit | grep -q .; }
changed=1
while [ "$changed" -eq 1 ]; do
    changed=0
    while IFS= read -r -d '' file; do
        for dll in $(imports "$file"); do
            if is_system_dll "$dll" || shipped "$dll"; then continue; fi
            for dir in "${search[@]}"; do
                found=$(find "$dir" -maxdepth 1 -iname "$dll" -print -quit 2>/dev/null)
                if [ -n "$found" ]; then
                    cp "$found" "$stage/"
                    changed=1
                    break
                fi
            done
        done
    done < <(find "$stage" \( -iname '*.exe' -o -iname '*.dll' \) -print0)
done

# The check: each shipped .exe and .dll loads with what is shipped.
missing=0
while IFS= read -r -d '' file; do
    for dll in $(imports "$file"); do
        if ! is_system_dll "$dll" && ! shipped "$dll"; then
            echo "windows-package: ${file#"$stage"/} imports $dll, which is neither shipped nor part of Windows" >&2
            missing=1
        fi
    done
done < <(find "$stage" \( -iname '*.exe' -o -iname '*.dll' \) -print0)
[ "$missing" -eq 0 ] || exit 1

# The installer: every staged file by name, for install and uninstall.
{
    (cd "$stage" && find . -type d | sort) | while IFS= read -r d; do
        d=${d#./}
        [ "$d" = . ] && d=""
        printf 'SetOutPath "$INSTDIR%s"\n' "${d:+\\${d//\//\\}}"
        (cd "$stage" && find "./$d" -maxdepth 1 -type f | sort) | while IFS= read -r f; do
            printf 'File "%s"\n' "$stage/${f#./}"
        done
    done
    printf 'SetOutPath "$INSTDIR"\n'
} >"$out/install-files.nsh"
{
    (cd "$stage" && find . -type f | sort) | while IFS= read -r f; do
        f=${f#./}
        printf 'Delete "$INSTDIR\\%s"\n' "${f//\//\\}"
    done
    (cd "$stage" && find . -mindepth 1 -type d | sort -r) | while IFS= read -r d; do
        d=${d#./}
        printf 'RMDir "$INSTDIR\\%s"\n' "${d//\//\\}"
    done
} >"$out/uninstall-files.nsh"
setup=$out/Corvane-Setup-$version-x64.exe
# makensis reads the !include files from the script's own folder.
cp "$root/packaging/windows/corvane.nsi" "$out/"
with=()
[ -f "$stage/corvane.exe" ] && with+=(-DWITH_WINDOW)
[ -f "$stage/Corvane.pdf" ] && with+=(-DWITH_GUIDE)
makensis -V2 "${with[@]}" -DVERSION="$version" -DSTAGE="$stage" -DOUTFILE="$setup" "$out/corvane.nsi" >"$out/makensis.log" ||
    { cat "$out/makensis.log" >&2; echo "windows-package: makensis failed" >&2; exit 1; }

zipfile=$out/Corvane-$version-x64.zip
(cd "$out" && rm -rf "Corvane-$version" && cp -r Corvane "Corvane-$version" &&
    zip -qr9 "$zipfile" "Corvane-$version" && rm -rf "Corvane-$version")
echo "$setup"
echo "$zipfile"
