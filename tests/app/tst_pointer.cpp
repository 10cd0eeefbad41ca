// SPDX-FileCopyrightText: 2026 The Zerofold developers
//
// SPDX-License-Identifier: GPL-3.0-or-later

// Pointer images beside the program.
#include "app/pointer.h"

#include <QTemporaryDir>
#include <QTest>

class TestPointer : public QObject
{
    Q_OBJECT
private slots:
    void shippedImages();
    void unreadableFiles();
};

void TestPointer::shippedImages()
{
    const auto hand = loadPointerFile(QStringLiteral(ZEROFOLD_SOURCE_DIR "/resources/HAND-M.CUR"));
    QVERIFY(hand);
    QCOMPARE(hand->shape(), Qt::BitmapCursor);
    QCOMPARE(hand->pixmap().size(), QSize(32, 32));
    // The hotspot is the fingertip, read from the cursor file itself.
    QCOMPARE(hand->hotSpot(), QPoint(12, 2));
    QVERIFY(loadPointerFile(QStringLiteral(ZEROFOLD_SOURCE_DIR "/resources/drag.ico")));
}

void TestPointer::unreadableFiles()
{
    QTemporaryDir dir;
    QVERIFY(!loadPointerFile(dir.filePath(QStringLiteral("missing.cur"))));
    QFile junk(dir.filePath(QStringLiteral("junk.ico")));
    QVERIFY(junk.open(QIODevice::WriteOnly));
    junk.write("not an icon");
    junk.close();
    QVERIFY(!loadPointerFile(junk.fileName()));
}

QTEST_MAIN(TestPointer)
#include "tst_pointer.moc"
