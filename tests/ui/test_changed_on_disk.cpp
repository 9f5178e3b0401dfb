// A schema file that another program changes under the window, through the
// real window: rewritten in place, replaced atomically by a file of the same
// size and time, or removed. Save Schema then asks before it replaces the
// file, and No leaves the file as the other program left it; the page tabs'
// tool tip says so once the watcher sees it, until a save or a load. The
// window's own saves are never taken for another program's.

#include "FakeServices.h"
#include "FileBytes.h"
#include "schema/SchemaFile.h"
#include "ui/EditingBox.h"
#include "ui/TabControl.h"
#include "ui/frmMain.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <cstdio>
#include <fcntl.h>
#include <memory>
#include <sys/stat.h>

using namespace Qt::StringLiterals;

namespace {

// Sets the modification time of path to that of model, moved by seconds.
bool copyTime(const QString &model, const QString &path, int seconds)
{
    struct stat status = {};
    if (::stat(QFile::encodeName(model).constData(), &status) != 0)
        return false;
    timespec times[2] = {status.st_atim, status.st_mtim};
    times[1].tv_sec += seconds;
    return ::utimensat(AT_FDCWD, QFile::encodeName(path).constData(), times, 0) == 0;
}

// The schema the other program writes: the window's file with its English
// body in capitals, so of the same size.
QByteArray otherProgramsBytes(const QByteArray &windows)
{
    QByteArray other = windows;
    other.replace("Intro body", "INTRO BODY");
    return other;
}

} // namespace

class TestChangedOnDisk : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void changedBeforeSave_data();
    void changedBeforeSave();
    void noteGoesAfterALoad();
    void ownSavesAreNoChange();

private:
    template <typename T> T *control(const QString &name) const
    {
        return m_window->findChild<T *>(name);
    }
    QString tabToolTip() const { return control<TabControl>(u"tabMain"_s)->toolTip(); }
    // Loads intro from the test's folder into the window, then types into the
    // English body.
    void loadAndEdit();
    QString path() const { return m_dir->filePath(u"intro.sch"_s); }
    // The note on the tabs, naming the file as the system spells its path.
    QString note() const
    {
        return fileChangedNote(
            QDir(QFileInfo(m_dir->path()).canonicalFilePath()).filePath(u"intro.sch"_s));
    }

    std::unique_ptr<FakeServices> m_services;
    std::unique_ptr<frmMain> m_window;
    std::unique_ptr<QTemporaryDir> m_dir;
    // The tabs' tool tip while nothing is amiss.
    QString m_toolTip;
    // The data folder of every window here: recovery copies stay out of the
    // user's own.
    QTemporaryDir m_data;
};

void TestChangedOnDisk::initTestCase()
{
    QVERIFY(m_data.isValid());
    qputenv("XDG_DATA_HOME", QFile::encodeName(m_data.path()));
}

void TestChangedOnDisk::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
    SchemaDocument document;
    document.folder = m_dir->path();
    document.schemaName = u"intro"_s;
    document.fontName = u"Papyrus14"_s;
    document.entry(Language::English) = {u"Intro"_s, u"Intro body"_s};
    QVERIFY(saveSchema(document, QDateTime(QDate(2005, 9, 1), QTime(14, 5, 9))).saved);

    m_services = std::make_unique<FakeServices>();
    m_window = std::make_unique<frmMain>(m_services.get());
    m_window->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_window.get()));
    m_toolTip = tabToolTip();
}

void TestChangedOnDisk::cleanup()
{
    m_window.reset();
    m_services.reset();
    m_dir.reset();
}

void TestChangedOnDisk::loadAndEdit()
{
    QTest::keyClicks(control<QLineEdit>(u"txtLoc"_s), m_dir->path());
    QTest::keyClicks(control<QLineEdit>(u"txtName"_s), u"intro"_s);
    QTest::mouseClick(control<QPushButton>(u"cmdLoad"_s), Qt::LeftButton);
    QVERIFY(m_services->silent());
    QTest::keyClicks(control<EditingBox>(u"rtbText_0"_s), u" edited"_s);
    QVERIFY(m_window->isWindowModified());
}

void TestChangedOnDisk::changedBeforeSave_data()
{
    QTest::addColumn<QString>("change"); // "rewrite", "replace" or "remove"
    QTest::addColumn<bool>("replace");   // the answer to the question

    for (const QString &change : {u"rewrite"_s, u"replace"_s, u"remove"_s}) {
        QTest::addRow("%s, no", qPrintable(change)) << change << false;
        QTest::addRow("%s, yes", qPrintable(change)) << change << true;
    }
}

void TestChangedOnDisk::changedBeforeSave()
{
    QFETCH(QString, change);
    QFETCH(bool, replace);
    loadAndEdit();
    QCOMPARE(tabToolTip(), m_toolTip);

    const QByteArray other = otherProgramsBytes(fileBytes(path()));
    QVERIFY(other != fileBytes(path()));
    if (change == u"rewrite"_s) {
        // In place, as an editor that truncates and writes does; a clock
        // that moves on between the load and the write moves the time.
        QVERIFY(writeBytes(path(), other));
        QVERIFY(copyTime(path(), path(), 2));
    } else if (change == u"replace"_s) {
        // A new file renamed over the old one, as version control and most
        // editors write: the same size and time, another file.
        const QString written = m_dir->filePath(u".intro.sch.new"_s);
        QVERIFY(writeBytes(written, other));
        QVERIFY(copyTime(path(), written, 0));
        QCOMPARE(
            ::rename(QFile::encodeName(written).constData(), QFile::encodeName(path()).constData()),
            0);
    } else {
        QVERIFY(QFile::remove(path()));
    }
    const QByteArray before = fileBytes(path());
    const bool existed = QFileInfo::exists(path());

    // The watcher finds it as the event loop turns, before any save.
    QTRY_COMPARE(tabToolTip(), m_toolTip + u'\n' + note());
    m_services->replaceChanged = replace;
    QTest::mouseClick(control<QPushButton>(u"cmdSave"_s), Qt::LeftButton);

    QCOMPARE(m_services->asked,
             QStringList{m_dir->path() + u"/intro.sch was changed by another program since it "
                                         u"was opened. Replace it?"_s});
    QVERIFY(m_services->messages.isEmpty());
    if (!replace) {
        QCOMPARE(QFileInfo::exists(path()), existed);
        QCOMPARE(fileBytes(path()), before);
        QVERIFY(m_window->isWindowModified());
        QCOMPARE(tabToolTip(), m_toolTip + u'\n' + note());
        return;
    }
    QVERIFY(fileBytes(path()).contains("Intro body edited\\n\""));
    QVERIFY(!m_window->isWindowModified());
    QCOMPARE(tabToolTip(), m_toolTip);
    // The file is the window's own again: the next save asks nothing.
    QTest::keyClicks(control<EditingBox>(u"rtbText_0"_s), u" again"_s);
    QTest::mouseClick(control<QPushButton>(u"cmdSave"_s), Qt::LeftButton);
    QCOMPARE(m_services->asked.size(), 1);
    QVERIFY(fileBytes(path()).contains("Intro body edited again\\n\""));
}

void TestChangedOnDisk::noteGoesAfterALoad()
{
    loadAndEdit();
    const QByteArray other = otherProgramsBytes(fileBytes(path()));
    QVERIFY(writeBytes(path(), other + "lang_extra\r\n"));
    QTRY_COMPARE(tabToolTip(), m_toolTip + u'\n' + note());

    // Nothing reloads by itself.
    QVERIFY(control<EditingBox>(u"rtbText_0"_s)->Text().endsWith(u"Intro body edited"_s));
    QVERIFY(m_window->isWindowModified());

    // The file now holds five sections: a load that fails keeps the note.
    m_services->discardAndLoad = true;
    QTest::mouseClick(control<QPushButton>(u"cmdLoad"_s), Qt::LeftButton);
    QCOMPARE(m_services->messages.size(), 1);
    QCOMPARE(tabToolTip(), m_toolTip + u'\n' + note());

    QVERIFY(writeBytes(path(), other));
    QTest::mouseClick(control<QPushButton>(u"cmdLoad"_s), Qt::LeftButton);
    QCOMPARE(m_services->messages.size(), 1);
    QCOMPARE(control<EditingBox>(u"rtbText_0"_s)->Text(), u"INTRO BODY"_s);
    QVERIFY(!m_window->isWindowModified());
    QCOMPARE(tabToolTip(), m_toolTip);
    // What was loaded is the window's own: saving it asks nothing.
    QTest::mouseClick(control<QPushButton>(u"cmdSave"_s), Qt::LeftButton);
    QCOMPARE(m_services->asked,
             QStringList({discardAndLoadQuestion(u"intro"_s), discardAndLoadQuestion(u"intro"_s)}));
    QVERIFY(m_services->messages.size() == 1);
}

void TestChangedOnDisk::ownSavesAreNoChange()
{
    loadAndEdit();
    QTest::mouseClick(control<QPushButton>(u"cmdSave"_s), Qt::LeftButton);
    QTest::keyClicks(control<EditingBox>(u"rtbText_0"_s), u" again"_s);
    // The watcher hears of the window's own replace of its file meanwhile.
    QTest::qWait(300);
    QCOMPARE(tabToolTip(), m_toolTip);
    QTest::mouseClick(control<QPushButton>(u"cmdSave"_s), Qt::LeftButton);
    // Saved twice at once, as fast as the clock allows, with the same size.
    QTest::mouseClick(control<QPushButton>(u"cmdSave"_s), Qt::LeftButton);
    QTest::qWait(300);
    QVERIFY(m_services->silent());
    QCOMPARE(tabToolTip(), m_toolTip);
    QVERIFY(fileBytes(path()).contains("Intro body edited again\\n\""));
    QVERIFY(!m_window->isWindowModified());
}

QTEST_MAIN(TestChangedOnDisk)
#include "test_changed_on_disk.moc"
