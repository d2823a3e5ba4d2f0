// Store bytes shown as text: UTF-8 when valid, otherwise Windows-1252; and
// user text cut for a settings field without splitting a character.

#include <QTest>

#include "gui/main/message_list_model.h"
#include "gui/text/store_text.h"
#include "gui_test_support.h"
#include "main_window_fixture.h"

using namespace corvane;
using namespace corvane::gui;
using namespace corvane::testing;

// Checks the two directions in which text crosses the program's edge: bytes from a message store
// turned into a QString, and a QString turned into bytes for a settings field of limited size. The
// first three tests call the conversion functions directly with tables of bytes, and the last
// sends the same kinds of bytes through a store file into the list. Bytes that break the UTF-8
// rules anywhere are read as Windows-1252 throughout, never as a mixture.
class TextDecodingTest : public QObject {
    Q_OBJECT
  private slots:
    void decodeStoreText_data();
    void decodeStoreText();
    void everyWindows1252ByteHasItsCharacter();
    void settingsTextIsCutOnCharacters_data();
    void settingsTextIsCutOnCharacters();
    void listShowsDecodedTexts();
};

// In these literals a \x escape runs on for as long as hexadecimal digits follow. A letter from a
// to f or a digit straight after one would be swallowed by it, so new rows need a break in the
// literal there.
void TextDecodingTest::decodeStoreText_data() {
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("text");
    QTest::newRow("ASCII") << QByteArray("N0CALL net") << QStringLiteral("N0CALL net");
    QTest::newRow("empty") << QByteArray() << QString();
    QTest::newRow("UTF-8") << QByteArray("Caf\xc3\xa9 \xe2\x82\xac 5")
                           << QStringLiteral(u"Café € 5");
    QTest::newRow("UTF-8 four bytes") << QByteArray("\xf0\x9f\x93\xbb") << QStringLiteral(u"📻");
    QTest::newRow("Windows-1252 letters")
        << QByteArray("Caf\xe9 \x80 5") << QStringLiteral(u"Café € 5");
    QTest::newRow("Windows-1252 quotes")
        << QByteArray("\x93ok\x94 \x96 \x85") << QStringLiteral(u"“ok” – …");
    // Windows-1252 gives these five bytes no character. They become the control characters of the
    // same value, so no byte is lost.
    QTest::newRow("unassigned bytes")
        << QByteArray("\x81\x8d\x8f\x90\x9d") << QStringLiteral(u"\u0081\u008d\u008f\u0090\u009d");
    // Not UTF-8, so every byte is its own character.
    QTest::newRow("overlong slash") << QByteArray("\xc0\xaf") << QStringLiteral(u"À¯");
    // These bytes would be U+D800 if decoded by pattern alone, but UTF-8 does not allow
    // surrogates.
    QTest::newRow("surrogate") << QByteArray("\xed\xa0\x80") << QStringLiteral(u"í\u00a0€");
    // E2 announces three bytes and only two are there, so the text is not UTF-8 and "ab" is
    // followed by two single characters.
    QTest::newRow("cut sequence") << QByteArray("ab\xe2\x82") << QStringLiteral(u"abâ‚");
    QTest::newRow("beyond U+10FFFF")
        << QByteArray("\xf4\x90\x80\x80") << QStringLiteral(u"ô\u0090€€");
}

void TextDecodingTest::decodeStoreText() {
    QFETCH(QByteArray, bytes);
    QFETCH(QString, text);
    // The gui:: is needed: inside the class the plain name finds the test slot, which hides the
    // function of the same name.
    QCOMPARE(gui::decodeStoreText(
                 std::string_view(bytes.constData(), static_cast<std::size_t>(bytes.size()))),
             text);
}

void TextDecodingTest::everyWindows1252ByteHasItsCharacter() {
    // Latin-1 above 0x9F; one character per byte everywhere.
    std::string all;
    // The counter is an int because an unsigned char could never exceed 0xFF, and the loop would
    // not end.
    for (int b = 0x80; b <= 0xFF; ++b)
        all.push_back(static_cast<char>(b));
    const QString text = decodeWindows1252(all);
    QCOMPARE(text.size(), qsizetype(128));
    for (int b = 0xA0; b <= 0xFF; ++b)
        QCOMPARE(text[b - 0x80].unicode(), char16_t(b));
    // Position 0 is byte 0x80, so a byte's character is found at its value less 0x80: 0x8A is at
    // 10 and 0x9F at 31.
    QCOMPARE(text[0x80 - 0x80], QChar(0x20AC));
    QCOMPARE(text[0x9F - 0x80], QChar(0x0178));
    QCOMPARE(text[0x8A - 0x80], QChar(0x0160));
}

// A capacity of 15 leaves 14 bytes for the text. Thirteen letters and a two-byte é would need 15,
// so the é goes completely; twelve letters and the é make exactly 14 and stay.
void TextDecodingTest::settingsTextIsCutOnCharacters_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("capacity");
    QTest::addColumn<QByteArray>("bytes");
    QTest::newRow("fits") << QStringLiteral("N0CALL") << 15 << QByteArray("N0CALL");
    QTest::newRow("cut to capacity - 1")
        << QStringLiteral("ABCDEFGHIJKLMNOPQRST") << 15 << QByteArray("ABCDEFGHIJKLMN");
    QTest::newRow("no half character")
        << QStringLiteral(u"ABCDEFGHIJKLMé") << 15 << QByteArray("ABCDEFGHIJKLM");
    QTest::newRow("whole character at the end")
        << QStringLiteral(u"ABCDEFGHIJKLé") << 15 << QByteArray("ABCDEFGHIJKL\xc3\xa9");
}

void TextDecodingTest::settingsTextIsCutOnCharacters() {
    QFETCH(QString, text);
    QFETCH(int, capacity);
    QFETCH(QByteArray, bytes);
    QCOMPARE(QByteArray::fromStdString(toSettingsText(text, static_cast<std::size_t>(capacity))),
             bytes);
}

void TextDecodingTest::listShowsDecodedTexts() {
    MainWindowFixture f;
    f.folder.writeStore(
        {{"U1", "2024/03/15 13:04", "Jos\xc3\xa9", "Caf\xc3\xa9 open", "Inbox", {"Ren\xc3\xa9"}},
         {"W1",
          "2024/03/15 13:05",
          "Jos\xe9",
          "Caf\xe9 open \x80",
          "Inbox",
          {"Ren\xe9", "Zo\xeb"}}});
    f.dialog->reloadMessageList();
    // Both encodings must give the same names. The times are local: 13:04 UTC is 09:04 in summer
    // time, four hours behind. Several recipients are joined with a semicolon.
    QCOMPARE(f.rows(),
             (QStringList{QStringLiteral(u"Inbox|2024-03-15 09:04|José|René|Café open"),
                          QStringLiteral(u"Inbox|2024-03-15 09:05|José|René;Zoë|Café open €")}));
}

QTEST_MAIN(TextDecodingTest)
#include "tst_main_text.moc"
