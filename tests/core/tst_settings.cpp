// SPDX-FileCopyrightText: 2026 The Zerofold developers
//
// SPDX-License-Identifier: GPL-3.0-or-later

#include "core/settings.h"
#include "support/files.h"
#include "support/forkedchild.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>

namespace {
// What the file on disk holds for `key`: read from a copy, so no cache of
// the running process can answer instead of the disk.
QString onDisk(const QTemporaryDir &dir, const QString &file, const QString &key)
{
    // The counter gives each copy a new file name, because QFile::copy will not overwrite a file,
    // and onDisk is called more than once in a test.
    static int copies = 0;
    const QString copy = dir.filePath(QStringLiteral("copy%1.conf").arg(++copies));
    // This marker cannot equal any value the tests write, so a missing file shows up in the
    // comparison.
    if (!QFile::copy(file, copy))
        return QStringLiteral("<no file>");
    // "<absent>" is the default passed in, so a key that is not in the copied file reads back as
    // that marker.
    return Settings(copy).readSetting(key, QStringLiteral("<absent>"));
}

// Builds the 255 characters from U+0001 to U+00FF; U+0000 is not included.
QString everyByteChar()
{
    QString s;
    for (int c = 1; c <= 255; ++c)
        s.append(QChar(c));
    return s;
}
} // namespace

// Checks that Settings reads defaults for absent keys, keeps written values exactly, stores them
// in its own section at once, and describes a file it cannot read or write.
class TestSettings : public QObject
{
    Q_OBJECT
private slots:
    void absentKeyGivesDefault();
    void roundTrip_data();
    void roundTrip();
    void overwrite();
    void keysLiveInSection();
    void problems_data();
    void problems();
};

// A file that does not exist yet gives back each default passed in, and no key is reported as
// present.
void TestSettings::absentKeyGivesDefault()
{
    QTemporaryDir dir;
    Settings settings(dir.filePath("s.conf"));
    QCOMPARE(settings.readSetting("Extension", "*"), QString("*"));
    QCOMPARE(settings.readSetting("LastFolder", QString()), QString());
    QVERIFY(!settings.contains("Text1"));
}

// Each row writes one key, and its value must come back unchanged both in the same process and
// after a reopen; the values carry blanks, commas, INI punctuation, quotes, an "@Variant(" prefix,
// line breaks and non-ASCII text.
void TestSettings::roundTrip_data()
{
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("value");

    // An empty value must read back as empty, not as the default.
    QTest::newRow("empty/text1") << "Text1" << QString("");
    QTest::newRow("empty/extension") << "Extension" << QString("");
    QTest::newRow("plain/extension") << "Extension" << "jpg";
    QTest::newRow("plain/number") << "Text1" << "0012";
    QTest::newRow("path/posix") << "Text1" << "/home/user/Desktop/";
    QTest::newRow("path/windows") << "LastFolder" << R"(C:\Pics\Holiday 2019\)";
    QTest::newRow("blanks/outer") << "Text1" << "  /tmp/out  ";
    QTest::newRow("punct/comma") << "Text1" << "/tmp/a,b";
    QTest::newRow("punct/commaBlank") << "Text1" << "/tmp/a, b";
    QTest::newRow("punct/semicolonEquals") << "Text1" << "a;b=c #d";
    QTest::newRow("punct/quotes") << "Text1" << R"("quoted" 'single')";
    QTest::newRow("punct/atSign") << "Text1" << "@Variant(x)";
    QTest::newRow("unicode") << "LastFolderDot" << "/home/ü/写真/Ωmega";
    QTest::newRow("control/lineBreaks") << "Snapshot" << "a\r\nb\rc\nd\te";
    // The scrambled sample list uses every character from U+0001 to U+00FF.
    QTest::newRow("control/everyByte") << "Snapshot" << everyByteChar();
}

void TestSettings::roundTrip()
{
    QFETCH(QString, key);
    QFETCH(QString, value);

    QTemporaryDir dir;
    const QString file = dir.filePath("s.conf");
    {
        Settings settings(file);
        settings.writeSetting(key, value);
        // "<default>" here would mean the write was lost.
        QCOMPARE(settings.readSetting(key, "<default>"), value);
        QVERIFY(settings.contains(key));
        // Still in this process, and already on disk.
        QCOMPARE(onDisk(dir, file, key), value);
    }
    // A new Settings on the same file must find the value after the first one is gone.
    Settings again(file);
    QCOMPARE(again.readSetting(key, "<default>"), value);
}

// Writing a key a second time replaces its value on disk and leaves the other keys as they were.
void TestSettings::overwrite()
{
    QTemporaryDir dir;
    const QString file = dir.filePath("s.conf");
    Settings settings(file);
    settings.writeSetting("Extension", "jpg");
    settings.writeSetting("LastFolder", "/a");
    settings.writeSetting("Extension", "png");
    QCOMPARE(onDisk(dir, file, "Extension"), QString("png"));
    QCOMPARE(onDisk(dir, file, "LastFolder"), QString("/a"));
}

// A plain QSettings reader must find Zerofold as the only top-level group, with Text1 inside it.
void TestSettings::keysLiveInSection()
{
    QTemporaryDir dir;
    const QString file = dir.filePath("s.conf");
    Settings(file).writeSetting("Text1", "/out");
    QSettings raw(file, QSettings::IniFormat);
    QCOMPARE(raw.childGroups(), QStringList{"Zerofold"});
    QCOMPARE(raw.value("Zerofold/Text1").toString(), QString("/out"));
}

void TestSettings::problems_data()
{
    QTest::addColumn<QString>("file");      // relative to a temporary folder
    QTest::addColumn<QByteArray>("content"); // none: no file
    QTest::addColumn<int>("fileMode");
    QTest::addColumn<int>("folderMode");    // of c/
    QTest::addColumn<bool>("asNobody");     // owns c/ and the file; root ignores permission bits
    QTest::addColumn<QString>("problem");   // %1 the file, %2 its folder; empty when fine

    const QByteArray good = "[Zerofold]\nText1=/out/\n";
    const QString read = "cannot be read (Permission denied), so Zerofold starts with its defaults";
    const QString damaged = "is damaged: the parts that cannot be read are left out, and the next "
                            "setting stored rewrites the file without them";
    const QString write = "cannot be written (%1), so nothing you change will be remembered";
    // says({a, b}) gives "The settings file %1 a; it b.", and %1 and %2 are filled in at compare
    // time.
    const auto says = [](const QStringList &parts) { return "The settings file %1 " + parts.join("; it ") + "."; };

    // A null content means no file is written, so the file mode of 0 is not applied.
    QTest::newRow("fine/no file yet") << "c/s.conf" << QByteArray() << 0 << 0755 << false << QString();
    QTest::newRow("fine/a good file") << "c/s.conf" << good << 0644 << 0755 << true << QString();
    // The first write makes the folder, as it would have anyway.
    QTest::newRow("fine/no folder yet") << "c/new/s.conf" << QByteArray() << 0 << 0755 << true << QString();
    // The explicit length makes the QByteArray take its bytes from the leading zero byte on, which
    // the char-pointer constructor would treat as the end of the text.
    QTest::newRow("damaged/garbage") << "c/s.conf" << QByteArray("\x00\x01\xff garbage\n[[[\n=", 16) << 0644
                                     << 0755 << false << says({damaged});
    QTest::newRow("damaged/section not closed") << "c/s.conf" << QByteArray("[Zerofold\nText1=/out/\n") << 0644
                                                << 0755 << false << says({damaged});
    // A file nobody can read reports both the read problem and the write problem, in that order.
    QTest::newRow("denied/file unreadable") << "c/s.conf" << good << 0 << 0755 << true
                                            << says({read, write.arg("Permission denied")});
    QTest::newRow("denied/file read-only") << "c/s.conf" << good << 0444 << 0755 << true
                                           << says({write.arg("Permission denied")});
    // With c/ at 0555 and no file, the problem names the folder through %2.
    QTest::newRow("denied/folder read-only") << "c/s.conf" << QByteArray() << 0 << 0555 << true
                                             << says({write.arg("no file can be made in %2")});
    QTest::newRow("denied/damaged and read-only") << "c/s.conf" << QByteArray("[Zerofold\n") << 0444 << 0755
                                                  << true << says({damaged, write.arg("Permission denied")});
}

void TestSettings::problems()
{
    QFETCH(QString, file);
    QFETCH(QByteArray, content);
    QFETCH(int, fileMode);
    QFETCH(int, folderMode);
    QFETCH(bool, asNobody);
    QFETCH(QString, problem);

    QTemporaryDir dir(QDir::tempPath() + "/zf-settings-XXXXXX");
    QVERIFY(QDir().mkpath(dir.filePath("c")));
    const QString path = dir.filePath(file);
    // Rows without content write no file, so the chmod applies only to a file that exists.
    if (!content.isNull()) {
        QVERIFY(writeFile(path, content));
        QVERIFY(::chmod(QFile::encodeName(path).constData(), mode_t(fileMode)) == 0);
    }
    // The store's folder and file belong to whoever reads them.
    const uid_t owner = asNobody && ::geteuid() == 0 ? 65534 : ::geteuid();
    // Only paths that exist are given their owner; the "no folder yet" row's file is not there.
    for (const QString &own : {dir.filePath("c"), path})
        if (QFileInfo::exists(own))
            QVERIFY(::chown(QFile::encodeName(own).constData(), owner, gid_t(-1)) == 0);
    // The temporary folder is opened to 0755 so the child can reach c/ below it.
    QVERIFY(::chmod(QFile::encodeName(dir.path()).constData(), 0755) == 0);
    QVERIFY(::chmod(QFile::encodeName(dir.filePath("c")).constData(), mode_t(folderMode)) == 0);

    const std::optional<QString> found = runInChild(asNobody ? ChildUser::Nobody : ChildUser::Same,
                                                    [&] { return Settings(path).problem(); });
    ::chmod(QFile::encodeName(dir.filePath("c")).constData(), 0755);
    if (!found)
        QSKIP("cannot drop privileges to nobody (setresuid 65534) in this environment");
    // %2 becomes QFileInfo's folder of the file, which has no trailing separator.
    const QString expected = QString(problem).replace("%1", path).replace("%2", QFileInfo(path).path());
    QCOMPARE(*found, expected);
}

QTEST_GUILESS_MAIN(TestSettings)
#include "tst_settings.moc"
