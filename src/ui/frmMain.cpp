#include "ui/frmMain.h"

#include "check/CheckEntry.h"
#include "check/CheckNames.h"
#include "markup/Commands.h"
#include "projectview/ProjectModel.h"
#include "schema/RecoveryCopy.h"
#include "schema/SchemaFile.h"
#include "schema/SchemaLoader.h"
#include "spelling/Spelling.h"
#include "ui/EditingBox.h"
#include "ui/FindDialog.h"
#include "ui/LanguagePage.h"
#include "ui/MakeControls.h"
#include "ui/MarkupHighlighter.h"
#include "ui/PreviewBox.h"
#include "ui/PreviewRefresh.h"
#include "ui/ProblemsDialog.h"
#include "ui/ProjectWindow.h"
#include "ui/RecoveryKeeper.h"
#include "ui/SchemaDrop.h"
#include "ui/TabControl.h"
#include "ui/Twips.h"
#include "ui/WindowAccessible.h"
#include "ui/WindowLayout.h"
#include "ui/WindowProject.h"
#include "ui/WindowServices.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QFutureWatcher>
#include <QGroupBox>
#include <QKeySequence>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QShortcut>
#include <QSignalBlocker>
#include <QStandardPaths>
#include <QTextCursor>
#include <QTimer>
#include <QtConcurrent/QtConcurrentRun>
#include <algorithm>
#include <utility>
#include <vector>

using namespace Qt::StringLiterals;

namespace {

constexpr QStringView Caption = u"The Scrivant by Tallowmark[*]";
constexpr qreal CaptionPointSize = 8;

// Where the window looks for dictionaries, and where the writer's personal
// word lists are kept: the user's data folder.
DictionarySources windowDictionarySources()
{
    DictionarySources sources = DictionarySources::systemDefault();
    sources.personalFolder =
        QStandardPaths::writableLocation(QStandardPaths::AppDataLocation) + u"/dictionaries"_s;
    return sources;
}

// One set of loaded dictionaries for every window that looks in the same
// places: a dictionary takes up to a second to load and much memory.
std::shared_ptr<SpellingDictionaries> sharedDictionaries()
{
    static std::shared_ptr<SpellingDictionaries> shared;
    const DictionarySources wanted = windowDictionarySources();
    if (!shared || shared->sources().folders != wanted.folders ||
        shared->sources().personalFolder != wanted.personalFolder)
        shared = std::make_shared<SpellingDictionaries>(wanted);
    return shared;
}

// The font list that loading matches a file's font against.
QStringList fontList()
{
    QStringList fonts;
    for (QStringView font : FontList)
        fonts.append(font.toString());
    return fonts;
}

// Whether a load gave at least one language whole.
bool loadedAnyLanguage(const LoadResult &result)
{
    return std::any_of(result.sections.cbegin(), result.sections.cend(),
                       [](const SectionResult &section) { return section.complete(); });
}

// A context menu lists at most this many suggestions.
constexpr qsizetype MaxSuggestions = 8;

} // namespace

frmMain::frmMain(WindowServices *services, QWidget *parent) : QWidget(parent), m_services(services)
{
    if (!m_services) {
        m_ownServices = std::make_unique<WindowServices>();
        m_services = m_ownServices.get();
    }
    // Before the caption and the controls tell assistive technology of
    // themselves, so that it reads them as what they are from the start.
    installWindowAccessible();
    setObjectName(u"frmMain"_s);
    setWindowTitle(Caption.toString());
    // The controls are small and fixed; a slightly narrow face of the
    // platform's own font keeps every caption whole inside them.
    QFont captionFont = font();
    captionFont.setPointSizeF(CaptionPointSize);
    captionFont.setStretch(QFont::SemiCondensed);
    setFont(captionFont);
    setFixedSize(place(0, 0, ClientWidth, ClientHeight).size());

    createControls();
    setFocusOrder();
    // The entry starts as the controls do: empty but for the font box's text.
    SchemaDocument initial;
    initial.fontName = cboFont->currentText();
    m_entry = new SchemaEntry(initial, this);
    m_entry->setObjectName(u"entry"_s);
    m_project = std::make_unique<WindowProject>();
    m_folderToolTip = txtLoc->toolTip();
    for (const LanguageInfo &info : Languages)
        m_boxToolTips[std::size_t(indexOf(info.language))] =
            page(info.language).editingBox()->toolTip();
    connectHandlers();
    new SchemaDrop(this, [this](const QString &path) { openSchemaFile(path); });

    txtLoc->setFocus();

    m_recovery = new RecoveryKeeper(
        [this] {
            // The copy names the schema, as the file's own name line does; the
            // name box may hold the name with its extension.
            RecoveryCopy copy{m_entry->document(), {}, m_entry->file()};
            copy.document.schemaName = schemaNameOf(copy.document.schemaName);
            return copy;
        },
        recoveryFolder(), this);
    m_recovery->setObjectName(u"recoveryKeeper"_s);
    // The folder and name are no work to lose, but a recovery copy holds
    // them as they stand.
    connect(m_entry, &SchemaEntry::stateChanged, m_recovery,
            [this] { m_recovery->setModified(m_entry->isModified()); });
    // A copy that cannot be written is told once, and the tabs say so while
    // it lasts.
    connect(m_recovery, &RecoveryKeeper::failureBegan, this, [this](const QString &reason) {
        m_services->showMessage(this, MessageTitle.toString(), CopyFailingMessage.toString(),
                                reason);
    });
    m_tabNotes.toolTip = tabMain->toolTip();
    connect(m_recovery, &RecoveryKeeper::failureChanged, this, [this](const QString &reason) {
        m_tabNotes.copyFailure = reason;
        showTabNotes();
    });
    connect(m_entry, &SchemaEntry::fileChangedChanged, this, &frmMain::showTabNotes);
}

void frmMain::showTabNotes()
{
    QString toolTip = m_tabNotes.toolTip;
    if (m_entry->isFileChanged())
        toolTip += u'\n' + fileChangedNote(m_entry->file().path);
    if (!m_tabNotes.copyFailure.isEmpty())
        toolTip += u'\n' + CopyFailingMessage.toString() + u'\n' + m_tabNotes.copyFailure;
    tabMain->setToolTip(toolTip);
}

frmMain::~frmMain()
{
    // The boxes go after the window's own parts: the previews let go of
    // them first.
    delete m_previews;
}

QRect frmMain::place(int left, int top, int width, int height) const
{
    return twipsRect(this, left, top, width, height);
}

QRect frmMain::placeOnPage(QWidget *page, int left, int top, int width, int height) const
{
    // Places on a page are measured from the tab control's top-left corner,
    // which lies above and to the left of the page.
    return place(left, top, width, height).translated(-page->mapTo(tabMain, QPoint(0, 0)));
}

FindDialog *frmMain::findDialog()
{
    if (!m_find) {
        std::array<EditingBox *, LanguageCount> editingBoxes{};
        std::array<QLineEdit *, LanguageCount> titles{};
        for (const LanguageInfo &info : Languages) {
            editingBoxes[std::size_t(indexOf(info.language))] = page(info.language).editingBox();
            titles[std::size_t(indexOf(info.language))] = page(info.language).txtTitle();
        }
        m_find = new FindDialog(tabMain, *m_entry, editingBoxes, titles, this);
    }
    return m_find;
}

void frmMain::createControls()
{
    // Frame1 comes in the table before the controls it holds.
    makeControls(
        Language::English,
        [this](Container container) -> QWidget * {
            if (container == Container::Window)
                return this;
            if (container == Container::Frame1)
                return madeControl<QGroupBox>(this, u"Frame1"_s);
            return nullptr;
        },
        [this](QWidget *, const TwipsPlace &twips) {
            return place(twips.left, twips.top, twips.width, twips.height);
        });
    Frame1 = madeControl<QGroupBox>(this, u"Frame1"_s);
    Label1 = madeControl<QLabel>(this, u"Label1"_s);
    txtLoc = madeControl<QLineEdit>(this, u"txtLoc"_s);
    cmdLoc = madeControl<QPushButton>(this, u"cmdLoc"_s);
    Label2 = madeControl<QLabel>(this, u"Label2"_s);
    txtName = madeControl<QLineEdit>(this, u"txtName"_s);
    Label4 = madeControl<QLabel>(this, u"Label4"_s);
    cboFont = madeControl<QComboBox>(this, u"cboFont"_s);
    cmdSave = madeControl<QPushButton>(this, u"cmdSave"_s);
    cmdLoad = madeControl<QPushButton>(this, u"cmdLoad"_s);
    tabMain = madeControl<TabControl>(this, u"tabMain"_s);

    // The four editing pages come first, then the four preview pages.
    std::array<QWidget *, LanguageCount> editingPages{};
    for (const LanguageInfo &info : Languages)
        editingPages[std::size_t(indexOf(info.language))] = tabMain->addPage(info.name.toString());
    std::array<QWidget *, LanguageCount> previewPages{};
    for (const LanguageInfo &info : Languages)
        previewPages[std::size_t(indexOf(info.language))] =
            tabMain->addPage(previewCaption(info.language).toString());
    const auto placeOf = [this](QWidget *page, const TwipsPlace &twips) {
        return placeOnPage(page, twips.left, twips.top, twips.width, twips.height);
    };
    for (const LanguageInfo &info : Languages) {
        const auto at = std::size_t(indexOf(info.language));
        m_pages[at] =
            new LanguagePage(info.language, editingPages[at], previewPages[at], placeOf, this);
    }
    tabMain->setCurrentIndex(indexOf(Language::English));
}

LanguagePage &frmMain::page(int Index) const
{
    return *m_pages[std::size_t(Index)];
}

RichTextBox *frmMain::rtbText(int index) const
{
    if (isPreviewBox(index))
        return page(index - PreviewBoxOffset).previewBox();
    return page(index).editingBox();
}

QLineEdit *frmMain::txtTitle(int Index) const
{
    return page(Index).txtTitle();
}

void frmMain::setFocusOrder()
{
    std::vector<std::pair<int, QWidget *>> order;
    for (const ControlLayout &control : WindowControls) {
        if (!takesFocus(control.kind))
            continue;
        for (const LanguageInfo &info : Languages) {
            order.emplace_back(control.focus[info.language],
                               madeControl<QWidget>(this, objectNameOf(control, info.language)));
            if (!isOnPage(control.container))
                break;
        }
    }
    std::sort(order.begin(), order.end());
    for (std::size_t at = 1; at < order.size(); ++at)
        setTabOrder(order[at - 1].second, order[at].second);
}

void frmMain::connectHandlers()
{
    connect(cmdSave, &QPushButton::clicked, this, [this] { cmdSave_Click(); });
    connect(cmdLoad, &QPushButton::clicked, this, &frmMain::cmdLoad_Click);
    connect(cmdLoc, &QPushButton::clicked, this, &frmMain::cmdLoc_Click);
    auto *save = new QShortcut(QKeySequence::Save, this);
    connect(save, &QShortcut::activated, this, [this] { cmdSave_Click(); });
    auto *load = new QShortcut(QKeySequence::Open, this);
    connect(load, &QShortcut::activated, this, &frmMain::cmdLoad_Click);
    const auto zoomKeys = [this](const QList<QKeySequence> &keys, int steps) {
        for (const QKeySequence &key : keys) {
            auto *zoom = new QShortcut(key, this);
            connect(zoom, &QShortcut::activated, this, [this, steps] { zoomPage(steps); });
        }
    };
    // Ctrl+= is Ctrl++ without the Shift key that "+" needs on many keyboards.
    zoomKeys({QKeySequence::ZoomIn, QKeySequence(Qt::CTRL | Qt::Key_Equal)}, 1);
    zoomKeys({QKeySequence::ZoomOut}, -1);
    zoomKeys({QKeySequence(Qt::CTRL | Qt::Key_0)}, 0);
    // Find and replace, from every control of the window.
    const auto findKey = [this](const QKeySequence &key, void (FindDialog::*action)()) {
        auto *shortcut = new QShortcut(key, this);
        shortcut->setContext(Qt::WindowShortcut);
        connect(shortcut, &QShortcut::activated, this,
                [this, action] { (findDialog()->*action)(); });
    };
    findKey(QKeySequence(Qt::CTRL | Qt::Key_F), &FindDialog::showFind);
    findKey(QKeySequence(Qt::Key_F3), &FindDialog::findNext);
    findKey(QKeySequence(Qt::SHIFT | Qt::Key_F3), &FindDialog::findPrevious);
    // The checks of the whole entry run once typing pauses, not on every
    // key: at four long bodies they take a few milliseconds.
    constexpr int EntryChecksPause = 300;
    m_entryMarks = new QTimer(this);
    m_entryMarks->setObjectName(u"entryChecks"_s);
    m_entryMarks->setSingleShot(true);
    m_entryMarks->setInterval(EntryChecksPause);
    connect(m_entryMarks, &QTimer::timeout, this, &frmMain::updateEntryMarks);
    m_entryMarks->start();
    auto *problems = new QShortcut(QKeySequence(Qt::Key_F8), this);
    problems->setContext(Qt::WindowShortcut);
    connect(problems, &QShortcut::activated, this, &frmMain::showProblems);
    // Every schema under a folder, in a window of its own.
    auto *project = new QShortcut(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_O), this);
    project->setContext(Qt::WindowShortcut);
    connect(project, &QShortcut::activated, this, [this] {
        const QString start = m_projectView ? m_projectView->model()->folder() : txtLoc->text();
        const QString folder = m_services->chooseProjectFolder(this, start);
        if (!folder.isEmpty())
            openProjectView(folder);
    });

    std::array<EditingBox *, LanguageCount> editingBoxes{};
    std::array<PreviewBox *, LanguageCount> previewBoxes{};
    for (LanguagePage *page : m_pages) {
        const int i = indexOf(page->language());
        connect(page->cmdLeftJus(), &QPushButton::clicked, this,
                [this, i] { cmdLeftJus_Click(i); });
        connect(page->cmdCent(), &QPushButton::clicked, this, [this, i] { cmdCent_Click(i); });
        connect(page->cmdRightJus(), &QPushButton::clicked, this,
                [this, i] { cmdRightJus_Click(i); });
        connect(page->cmdColor(), &QPushButton::clicked, this, [this, i] { cmdColor_Click(i); });
        connect(page->cmdOK(), &QPushButton::clicked, this, [this, i] { cmdOK_Click(i); });
        connect(page->cmdCopy(), &QPushButton::clicked, this, [this, i] { cmdCopy_Click(i); });
        connect(page->txtTitle(), &QLineEdit::textChanged, m_entry,
                [this, language = page->language()](const QString &title) {
                    m_entry->setTitle(language, title);
                });
        editingBoxes[std::size_t(i)] = page->editingBox();
        previewBoxes[std::size_t(i)] = page->previewBox();
    }
    m_previews = new PreviewFollower(editingBoxes, previewBoxes, this);
    // The descriptions, like the checks, are told anew once typing pauses:
    // each reads every line of its box. Assistive technology that asks for
    // one before then gets it current.
    m_descriptions = new QTimer(this);
    m_descriptions->setSingleShot(true);
    m_descriptions->setInterval(EntryChecksPause);
    connect(m_descriptions, &QTimer::timeout, this, [this] {
        for (LanguagePage *page : m_pages)
            page->describeFaults();
    });
    const auto connectBox = [this](auto *box) {
        using Box = std::remove_pointer_t<decltype(box)>;
        // The handler must change the code before the box looks at it again.
        connect(box, &Box::KeyPress, this, &frmMain::rtbText_KeyPress, Qt::DirectConnection);
        connect(box, &Box::Change, this, &frmMain::rtbText_Change);
        connect(box, &Box::zoomWheel, this, &frmMain::zoomPage);
        connect(box, &Box::contextMenuOpening, this, &frmMain::rtbText_ContextMenu,
                Qt::DirectConnection);
        // Typing a tab into marked-up text has no use; Tab walks the controls.
        box->setTabChangesFocus(true);
    };
    for (LanguagePage *page : m_pages) {
        connectBox(page->editingBox());
        connectBox(page->previewBox());
    }
    connect(cboFont, &QComboBox::currentTextChanged, m_entry, &SchemaEntry::setFontName);
    connect(txtLoc, &QLineEdit::textChanged, m_entry, &SchemaEntry::setFolder);
    connect(txtName, &QLineEdit::textChanged, m_entry, &SchemaEntry::setSchemaName);
    // The controls first show a change, then the views follow it.
    connect(m_entry, &SchemaEntry::changed, this, &frmMain::showField);
    connect(m_entry, &SchemaEntry::changed, this, &frmMain::entryChanged);
    connect(m_entry, &SchemaEntry::modifiedChanged, this, &QWidget::setWindowModified);
}

void frmMain::showField(EntryField field, Language language)
{
    const SchemaDocument &document = m_entry->document();
    switch (field) {
    case EntryField::Folder:
        if (txtLoc->text() != document.folder)
            txtLoc->setText(document.folder);
        break;
    case EntryField::SchemaName:
        if (txtName->text() != document.schemaName)
            txtName->setText(document.schemaName);
        break;
    case EntryField::Font: {
        if (cboFont->currentText() == document.fontName)
            break;
        // A font of the list is selected there; any other stands in the box
        // as the entry spells it.
        const int listed = int(std::find(FontList.cbegin(), FontList.cend(), document.fontName) -
                               FontList.cbegin());
        if (listed < int(FontList.size())) {
            cboFont->setCurrentIndex(listed);
            break;
        }
        if (cboFont->currentIndex() >= 0) {
            // Leaving the list empties the box for a moment: no font of
            // the entry's.
            const QSignalBlocker quiet(cboFont);
            cboFont->setCurrentIndex(-1);
        }
        cboFont->setEditText(document.fontName);
        break;
    }
    case EntryField::Title: {
        QLineEdit *title = page(language).txtTitle();
        if (title->text() != document.entry(language).title)
            title->setText(document.entry(language).title);
        break;
    }
    case EntryField::Body: {
        // The box gives back what it holds, which the entry then takes: a
        // line feed is a paragraph break there.
        RichTextBox *box = page(language).editingBox();
        if (box->Text() != document.entry(language).body)
            box->setText(document.entry(language).body);
        break;
    }
    }
}

void frmMain::entryChanged(EntryField field, Language language)
{
    if (field == EntryField::Folder)
        followProject(false);
    if (field == EntryField::Body) {
        m_previews->changed(language);
        describeFaultsLater(indexOf(language));
    }
    // The font is checked against the list too.
    if (field == EntryField::Body || field == EntryField::Title || field == EntryField::Font)
        m_entryMarks->start();
}

bool frmMain::cmdSave_Click()
{
    const QString SchemaName = schemaNameOf(txtName->text());
    if (const auto refusal = checkSchemaLocation(txtLoc->text(), SchemaName, SchemaUse::Save)) {
        m_services->showMessage(this, MessageTitle.toString(), *refusal);
        return false;
    }
    return Save(SchemaName, txtLoc->text());
}

bool frmMain::Save(const QString &SchemaName, const QString &filename)
{
    SchemaDocument document = currentDocument();
    document.schemaName = SchemaName;
    document.folder = filename;
    // What the file cannot hold is refused before anything else is asked.
    if (const auto refusal = storageRefusal(document)) {
        m_services->showMessage(this, MessageTitle.toString(), *refusal);
        return false;
    }
    const QString path = schemaFilePath(filename, SchemaName);
    if (!mayReplace(path, filename, SchemaName))
        return false;
    const SaveResult result = saveStorableSchema(document, QDateTime::currentDateTime());
    if (!result.saved) {
        m_services->showMessage(this, MessageTitle.toString(), result.message, result.detail);
        return false;
    }
    m_entry->markSaved(path);
    followProject(true);
    return true;
}

bool frmMain::mayReplace(const QString &path, const QString &folder, const QString &SchemaName)
{
    // The file the entry belongs to is its own while it stands as the entry
    // stored or loaded it; changed, replaced or removed by another program
    // since, it holds someone else's work. Any other existing file is
    // another schema. Either is replaced only when the writer says so.
    if (isPlaceOf(m_entry->file(), path)) {
        m_entry->checkFile();
        return !m_entry->isFileChanged() || m_services->askReplaceChanged(this, folder, SchemaName);
    }
    const QFileInfo target(path);
    if (!target.exists() || target.isDir())
        return true;
    return m_services->askReplace(this, folder, SchemaName);
}

void frmMain::cmdLoad_Click()
{
    const QString SchemaName = schemaNameOf(txtName->text());
    if (const auto refusal = checkSchemaLocation(txtLoc->text(), SchemaName, SchemaUse::Load)) {
        m_services->showMessage(this, MessageTitle.toString(), *refusal);
        return;
    }
    if (hasUnsavedWork() && !m_services->askDiscardAndLoad(this, SchemaName))
        return;
    Load(SchemaName, txtLoc->text());
}

void frmMain::Load(const QString &SchemaName, const QString &filename)
{
    const QString path = schemaFilePath(filename, SchemaName);
    applyLoad(loadSchemaFile(path, fontList(), WindowSchemaSizeLimit), path);
}

void frmMain::applyLoad(const LoadResult &result, const QString &path)
{
    // A loaded document starts afresh: undo cannot bring back what it replaced.
    // A load that succeeds writes the boxes without keeping the history that
    // it forgets anyway.
    const bool fresh = !result.failed;
    if (fresh) {
        for (LanguagePage *page : m_pages)
            page->editingBox()->document()->setUndoRedoEnabled(false);
    }
    const SchemaEntry::LoadOutcome outcome = m_entry->applyLoad(result, fontList(), path);
    if (fresh) {
        for (LanguagePage *page : m_pages)
            page->editingBox()->document()->setUndoRedoEnabled(true);
    }
    if (outcome == SchemaEntry::LoadOutcome::Loaded)
        startHistories();
    followProject(true);
    if (result.failed)
        m_services->showMessage(this, MessageTitle.toString(), LoadFailedMessage.toString(),
                                result.detail);
}

// The folder and name of a schema file, as the chooser splits a path: the
// folder keeps its trailing separator, the name loses its last four characters.
static std::pair<QString, QString> splitSchemaPath(const QString &FileName)
{
    const QString FileTitle = QFileInfo(QDir::fromNativeSeparators(FileName)).fileName();
    constexpr qsizetype ExtensionLength = 4;
    return {FileName.first(FileName.size() - FileTitle.size()),
            FileTitle.size() >= ExtensionLength ? FileTitle.chopped(ExtensionLength) : FileTitle};
}

void frmMain::openSchemaFile(const QString &path)
{
    const QString FileName = QDir::toNativeSeparators(QFileInfo(path).absoluteFilePath());
    const auto [folder, name] = splitSchemaPath(FileName);
    if (hasUnsavedWork() && !m_services->askDiscardAndLoad(this, name))
        return;
    // A schema that does not exist yet is a new entry of that name.
    if (!QFileInfo::exists(FileName) && !QFileInfo(FileName).isSymLink()) {
        m_entry->setFolder(folder);
        m_entry->setSchemaName(nameBoxTextOf(name));
        return;
    }
    // A file that gives no language leaves the entry where it was, under its
    // own folder and name; one that gives some is the entry's from now on.
    const QString filePath = schemaFilePath(folder, name);
    const LoadResult result = loadSchemaFile(filePath, fontList(), WindowSchemaSizeLimit);
    if (!loadedAnyLanguage(result)) {
        m_services->showMessage(this, MessageTitle.toString(), LoadFailedMessage.toString(),
                                result.detail);
        return;
    }
    m_entry->setFolder(folder);
    m_entry->setSchemaName(nameBoxTextOf(name));
    applyLoad(result, filePath);
}

void frmMain::cmdLoc_Click()
{
    const QString FileName = m_services->chooseSchemaFile(this, txtLoc->text(), txtName->text());
    if (FileName.isEmpty())
        return;
    // The last four characters are the extension, whatever they are; a
    // name too short to have one is taken whole.
    const auto [folder, name] = splitSchemaPath(FileName);
    m_entry->setFolder(folder);
    m_entry->setSchemaName(nameBoxTextOf(name));
}

void frmMain::cmdLeftJus_Click(int Index)
{
    justify(Justification::Left, Index);
}

void frmMain::cmdCent_Click(int Index)
{
    justify(Justification::Center, Index);
}

void frmMain::cmdRightJus_Click(int Index)
{
    justify(Justification::Right, Index);
}

void frmMain::justify(Justification justification, int Index)
{
    LanguagePage &language = page(Index);
    const RichTextBox *box = language.editingBox();
    const auto edit = justifyClick(justification, language.flags(), box->Text(), box->SelStart());
    language.showFlags();
    if (edit)
        applyEdit(Index, *edit);
}

void frmMain::zoomPage(int steps)
{
    // The page in front is a language's editing or preview page: both of
    // its boxes zoom together.
    page(tabMain->currentIndex() % PreviewBoxOffset).zoom(steps, font());
}

void frmMain::cmdColor_Click(int Index)
{
    LanguagePage &language = page(Index);
    const RichTextBox *box = language.editingBox();
    const ColourClick click = colourClick(language.flags(), box->Text(), box->SelStart());
    language.showFlags();
    if (click.unlockBoxes)
        language.setColourEntryEnabled(true);
    if (click.insert)
        applyEdit(Index, *click.insert);
}

void frmMain::cmdOK_Click(int Index)
{
    LanguagePage &language = page(Index);
    const std::array<QLineEdit *, 3> &colour = language.colourBoxes();
    const RichTextBox *box = language.editingBox();
    const auto edit = colourOkClick(colour[0]->text(), colour[1]->text(), colour[2]->text(),
                                    box->Text(), box->SelStart());
    if (!edit) {
        m_services->showMessage(this, ColourCheckTitle.toString(), ColourCheckMessage.toString());
        return;
    }
    applyEdit(Index, *edit);
    for (QLineEdit *colourBox : colour)
        colourBox->setText(ColourBoxReset.toString());
    language.setColourEntryEnabled(false);
}

void frmMain::applyEdit(int Index, const MarkupEdit &edit)
{
    RichTextBox *box = rtbText(Index);
    box->applyEdit(edit);
    box->SetFocus();
    box->setSelStart(edit.caret);
}

void frmMain::cmdCopy_Click(int Index)
{
    const RichTextBox *source = rtbText(Index);
    std::array<QString, LanguageCount> bodies;
    for (const LanguageInfo &info : Languages)
        bodies[std::size_t(indexOf(info.language))] = page(info.language).editingBox()->Text();
    const QList<Language> losing = copyLosses(languageAt(Index), bodies);
    QStringList losingNames;
    for (Language language : losing)
        losingNames.append(tabMain->tabText(indexOf(language)));
    if (!losing.isEmpty() &&
        !m_services->askCopy(this, copyQuestion(tabMain->tabText(Index), losingNames)))
        return;
    for (Language target : copyTargets(languageAt(Index))) {
        EditingBox *box = page(target).editingBox();
        box->applyEdit(copyEdit(box->Text(), source->Text(), box->SelStart()));
    }
}

void frmMain::rtbText_KeyPress(int Index, int &code)
{
    if (code != EnterKeyCode)
        return;
    RichTextBox *box = rtbText(Index);
    box->applyEdit(enterKey(box->Text(), box->SelStart()));
    code = 0;
}

void frmMain::rtbText_Change(int Index)
{
    if (isPreviewBox(Index))
        return;
    m_entry->setBody(languageAt(Index), rtbText(Index)->Text());
}

void frmMain::describeFaultsLater(int Index)
{
    page(Index).setDescriptionPending();
    m_descriptions->start();
}

void frmMain::rtbText_ContextMenu(int Index, QMenu *menu, int position)
{
    if (isPreviewBox(Index))
        return;
    const MarkupHighlighter &highlighter = *page(Index).highlighter();
    const std::optional<MarkupHighlighter::Word> word = highlighter.misspeltWordAt(position);
    const std::shared_ptr<const LanguageDictionary> dictionary = highlighter.dictionary();
    if (!word || !dictionary)
        return;

    // Made only now: one list of suggestions takes a tenth of a second.
    QList<QAction *> spelling;
    const QStringList suggestions = dictionary->suggestions(word->text);
    for (const QString &suggestion :
         suggestions.first(std::min(suggestions.size(), MaxSuggestions))) {
        auto *replace = new QAction(suggestion, menu);
        QFont font = replace->font();
        font.setBold(true);
        replace->setFont(font);
        connect(replace, &QAction::triggered, this, [this, Index, word = *word, suggestion] {
            replaceWord(Index, word.position, word.text, suggestion);
        });
        spelling.append(replace);
    }
    if (suggestions.isEmpty()) {
        auto *none = new QAction(tr("No Suggestions"), menu);
        none->setEnabled(false);
        spelling.append(none);
    }
    auto *add = new QAction(tr("Add to Dictionary"), menu);
    add->setObjectName(u"spelling-add"_s);
    connect(add, &QAction::triggered, this,
            [this, Index, text = word->text] { addToDictionary(Index, text); });
    spelling.append(add);
    if (m_project->project()) {
        auto *addToProject = new QAction(tr("Add to Project Word List"), menu);
        addToProject->setObjectName(u"spelling-add-project"_s);
        connect(addToProject, &QAction::triggered, this,
                [this, Index, text = word->text] { addToProjectWordList(Index, text); });
        spelling.append(addToProject);
    }

    QAction *usual = menu->actions().value(0);
    menu->insertActions(usual, spelling);
    if (usual)
        menu->insertSeparator(usual);
}

void frmMain::replaceWord(int Index, int position, const QString &word, const QString &suggestion)
{
    RichTextBox *box = rtbText(Index);
    QTextCursor cursor(box->document());
    cursor.setPosition(position);
    cursor.setPosition(position + int(word.size()), QTextCursor::KeepAnchor);
    // The menu was about this word; it is replaced only while it stands there.
    if (cursor.selectedText() != word)
        return;
    // One edit, so that one undo takes the word back.
    cursor.beginEditBlock();
    cursor.insertText(suggestion);
    cursor.endEditBlock();
    box->setTextCursor(cursor);
}

void frmMain::addToDictionary(int Index, const QString &word)
{
    MarkupHighlighter &highlighter = *page(Index).highlighter();
    const std::shared_ptr<const LanguageDictionary> dictionary = highlighter.dictionary();
    if (!dictionary)
        return;
    QString error;
    if (!dictionary->addPersonalWord(word, &error)) {
        m_services->showMessage(this, tr("Add to Dictionary"), wordNotAddedMessage(word), error);
        return;
    }
    respell(dictionary);
}

void frmMain::addToProjectWordList(int Index, const QString &word)
{
    const Project *project = m_project->project();
    const std::shared_ptr<const LanguageDictionary> dictionary =
        page(Index).highlighter()->dictionary();
    if (!project || !dictionary)
        return;
    if (const std::optional<QString> error = addProjectWord(*project, languageAt(Index), word)) {
        m_services->showMessage(this, tr("Add to Project Word List"), wordNotAddedMessage(word),
                                *error);
        return;
    }
    dictionary->acceptExtraWord(word);
    respell(dictionary);
}

void frmMain::respell(const std::shared_ptr<const LanguageDictionary> &dictionary)
{
    // Every editing box of the language spells with this dictionary.
    for (LanguagePage *page : m_pages) {
        if (page->highlighter()->dictionary() == dictionary) {
            page->highlighter()->recheckSpelling();
            describeFaultsLater(indexOf(page->language()));
        }
    }
    m_entryMarks->start();
}

void frmMain::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    if (!m_dictionaries)
        loadDictionaries();
}

void frmMain::followProject(bool reread)
{
    if (!m_project->follow(currentDocument().folder, reread, windowDictionarySources().folders))
        return;
    txtLoc->setToolTip(m_folderToolTip + m_project->description());
    // The checks a project switches off are underlined in no box either.
    const Project *project = m_project->project();
    for (const LanguageInfo &info : Languages)
        page(info.language)
            .highlighter()
            ->setSwitchedOff(project ? project->ignored : QStringList());
    // Once shown, the window spells with the project's dictionaries as soon
    // as they arrive.
    if (m_dictionaries)
        loadDictionaries();
    m_entryMarks->start();
}

void frmMain::loadDictionaries()
{
    const Project *project = m_project->project();
    std::shared_ptr<SpellingDictionaries> wanted =
        project ? projectDictionaries(windowDictionarySources(), *project) : sharedDictionaries();
    if (wanted == m_dictionaries)
        return;
    m_dictionaries = std::move(wanted);
    m_dictionariesArrived = 0;
    const int load = ++m_dictionaryLoads;
    using Loaded = std::shared_ptr<const LanguageDictionary>;
    for (const LanguageInfo &info : Languages) {
        const Language language = info.language;
        // The watcher is the window's: once the window is gone, nothing is
        // handed back, and the worker keeps only the shared dictionaries.
        auto *watcher = new QFutureWatcher<Loaded>(this);
        connect(watcher, &QFutureWatcher<Loaded>::finished, this, [this, watcher, language, load] {
            if (load == m_dictionaryLoads)
                useDictionary(language, watcher->result());
            watcher->deleteLater();
        });
        watcher->setFuture(QtConcurrent::run([dictionaries = m_dictionaries, language] {
            return dictionaries->dictionary(language);
        }));
    }
}

void frmMain::useDictionary(Language language, std::shared_ptr<const LanguageDictionary> dictionary)
{
    EditingBox *box = page(language).editingBox();
    ++m_dictionariesArrived;
    QString toolTip = m_boxToolTips[std::size_t(indexOf(language))];
    if (dictionary && !dictionary->isAvailable())
        toolTip += u'\n' + dictionary->note();
    if (dictionary && !dictionary->personalListNote().isEmpty())
        toolTip += u'\n' + dictionary->personalListNote();
    box->setToolTip(toolTip);
    page(language).highlighter()->setDictionary(std::move(dictionary));
    describeFaultsLater(indexOf(language));
    if (allDictionariesArrived()) {
        m_entryMarks->start();
        // The view spells each file with its own project's dictionaries, and
        // the others with the usual ones, once the window's have loaded.
        if (m_projectView)
            m_projectView->setSpelling(sharedDictionaries());
    }
}

QList<Finding> frmMain::entryFindings(bool spelling) const
{
    QList<Finding> findings = checkEntry(
        currentDocument(), spelling && allDictionariesArrived() ? m_dictionaries.get() : nullptr,
        m_project->glossary());
    // The checks a project switches off are off in the window too, as they
    // are in scrivant-check.
    if (const Project *project = m_project->project(); project && !project->ignored.isEmpty())
        findings.removeIf(
            [project](const Finding &finding) { return project->ignored.contains(finding.check); });
    return findings;
}

void frmMain::updateEntryMarks()
{
    // A misspelt word is underlined where it stands and listed with F8; a
    // mark on every page for one typo would say nothing. So the spelling is
    // checked only for the list, while it is open: in a long body a finding
    // for each misspelt word would take more time and memory than the rest.
    const bool listed = m_problems && m_problems->isVisible();
    const QList<Finding> findings = entryFindings(listed);
    std::array<bool, LanguageCount> problems{};
    for (const Finding &finding : findings) {
        if (finding.check != SpellingChecks::Spelling)
            problems[std::size_t(indexOf(finding.language))] = true;
    }
    for (const LanguageInfo &info : Languages) {
        const int index = indexOf(info.language);
        tabMain->setTabWarning(index, problems[std::size_t(index)]);
    }
    if (listed)
        m_problems->setFindings(findings);
}

void frmMain::showProblems()
{
    if (!m_problems) {
        m_problems = new ProblemsDialog(this);
        connect(m_problems, &ProblemsDialog::findingChosen, this, &frmMain::goToFinding);
    }
    m_problems->setFindings(entryFindings());
    m_problems->show();
    m_problems->raise();
    m_problems->activateWindow();
}

void frmMain::goToFinding(const Finding &finding)
{
    const int index = indexOf(finding.language);
    tabMain->setCurrentIndex(index);
    activateWindow();
    if (finding.field == FindingField::Title) {
        QLineEdit *title = txtTitle(index);
        title->setFocus(Qt::OtherFocusReason);
        title->setSelection(int(finding.offset), int(finding.length));
        return;
    }
    EditingBox *box = page(finding.language).editingBox();
    box->setFocus(Qt::OtherFocusReason);
    box->setSelStart(finding.offset);
    box->setSelLength(finding.length);
}

void frmMain::openFinding(const QString &path, const Finding &finding)
{
    openSchemaFile(path);
    const StoredFile &file = m_entry->file();
    if (!hasUnsavedWork() && !file.isNone() && file.path == QFileInfo(path).canonicalFilePath())
        goToFinding(finding);
}

void frmMain::openProjectView(const QString &folder)
{
    if (!m_projectView) {
        m_projectView = new ProjectWindow(this);
        connect(m_projectView, &ProjectWindow::schemaChosen, this, [this](const QString &path) {
            openSchemaFile(path);
            activateWindow();
        });
        connect(m_projectView, &ProjectWindow::findingChosen, this, &frmMain::openFinding);
        // The view marks the row of the entry's file and reads it again
        // when it is saved.
        connect(m_entry, &SchemaEntry::stateChanged, m_projectView,
                [this] { m_projectView->followEntryFile(m_entry->file()); });
        m_projectView->followEntryFile(m_entry->file());
        m_projectView->setDictionarySources(windowDictionarySources());
        if (allDictionariesArrived())
            m_projectView->setSpelling(sharedDictionaries());
    }
    m_projectView->openFolder(folder);
    m_projectView->show();
    m_projectView->raise();
    m_projectView->activateWindow();
}

void frmMain::closeEvent(QCloseEvent *event)
{
    // As the session ends, the work waits in the recovery copy, and nobody
    // may be there to answer.
    if (m_recovery->isKeptForNextStart()) {
        event->accept();
        return;
    }
    if (!isWindowModified()) {
        event->accept();
        return;
    }
    switch (m_services->askSaveChanges(this)) {
    case SaveChangesAnswer::Save:
        if (cmdSave_Click())
            event->accept();
        else
            event->ignore();
        break;
    case SaveChangesAnswer::Discard:
        event->accept();
        break;
    case SaveChangesAnswer::Cancel:
        event->ignore();
        break;
    }
    if (event->isAccepted())
        m_recovery->discard();
}

void frmMain::offerUnreadableCopies(std::vector<UnreadableRecoveryCopy> &unreadable)
{
    for (UnreadableRecoveryCopy &copy : unreadable) {
        const QString aside = QFileInfo(copy.slot.copyPath()).path() + u"/unreadable"_s;
        const QString question = unreadableCopyQuestion(copy.slot.copyPath(), aside);
        if (m_services->askUnreadableCopy(this, question, copy.reason) ==
            UnreadableCopyAnswer::Delete) {
            copy.slot.remove();
        } else if (const std::optional<QString> failure = copy.slot.setAside()) {
            m_services->showMessage(this, MessageTitle.toString(), question, *failure);
        }
    }
}

bool frmMain::offerRecovery()
{
    std::vector<UnreadableRecoveryCopy> unreadable;
    std::vector<RecoveryOrphan> orphans = m_recovery->takeOrphans(&unreadable);
    offerUnreadableCopies(unreadable);
    for (RecoveryOrphan &orphan : orphans) {
        const QString question =
            restoreQuestion(orphan.copy.document.schemaName, orphan.copy.writtenAt);
        if (m_services->askRestore(this, question) == RestoreAnswer::Discard) {
            orphan.slot.remove();
            continue;
        }
        orphan.copy.document.schemaName = nameBoxTextOf(orphan.copy.document.schemaName);
        m_entry->restore(orphan.copy);
        startHistories();
        // The old copy goes only once this window's own holds the work.
        if (m_recovery->writeNow())
            orphan.slot.remove();
        return true;
    }
    return false;
}

void frmMain::startHistories()
{
    for (LanguagePage *page : m_pages)
        page->editingBox()->startHistory();
}

std::optional<QString> frmMain::keepForNextStart()
{
    return m_recovery->keepForNextStart();
}
