#include "core/settings.h"

#include <QFile>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>

namespace {
// What the file on disk holds for `key`: read from a copy, so no cache of
// the running process can answer instead of the disk.
QString onDisk(const QTemporaryDir &dir, const QString &file, const QString &key)
{
    static int copies = 0;
    const QString copy = dir.filePath(QStringLiteral("copy%1.conf").arg(++copies));
    if (!QFile::copy(file, copy))
        return QStringLiteral("<no file>");
    return Settings(copy).readSetting(key, QStringLiteral("<absent>"));
}

QString everyByteChar()
{
    QString s;
    for (int c = 1; c <= 255; ++c)
        s.append(QChar(c));
    return s;
}
} // namespace

class TestSettings : public QObject
{
    Q_OBJECT
private slots:
    void absentKeyGivesDefault();
    void roundTrip_data();
    void roundTrip();
    void overwrite();
    void keysLiveInSection();
};

void TestSettings::absentKeyGivesDefault()
{
    QTemporaryDir dir;
    Settings settings(dir.filePath("s.conf"));
    QCOMPARE(settings.readSetting("Extension", "*"), QString("*"));
    QCOMPARE(settings.readSetting("LastFolder", QString()), QString());
    QVERIFY(!settings.contains("Text1"));
}

void TestSettings::roundTrip_data()
{
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("value");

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
        QCOMPARE(settings.readSetting(key, "<default>"), value);
        QVERIFY(settings.contains(key));
        // Still in this process, and already on disk.
        QCOMPARE(onDisk(dir, file, key), value);
    }
    Settings again(file);
    QCOMPARE(again.readSetting(key, "<default>"), value);
}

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

void TestSettings::keysLiveInSection()
{
    QTemporaryDir dir;
    const QString file = dir.filePath("s.conf");
    Settings(file).writeSetting("Text1", "/out");
    QSettings raw(file, QSettings::IniFormat);
    QCOMPARE(raw.childGroups(), QStringList{"Zerofold"});
    QCOMPARE(raw.value("Zerofold/Text1").toString(), QString("/out"));
}

QTEST_GUILESS_MAIN(TestSettings)
#include "tst_settings.moc"
