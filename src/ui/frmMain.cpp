#include "ui/frmMain.h"

#include "check/CheckEntry.h"
#include "check/CheckNames.h"
#include "markup/Commands.h"
#include "schema/SchemaFile.h"
#include "schema/SchemaLoader.h"
#include "spelling/Spelling.h"
#include "ui/EditingBox.h"
#include "ui/FindDialog.h"
#include "ui/FlagButton.h"
#include "ui/MarkupHighlighter.h"
#include "ui/PreviewBox.h"
#include "ui/PreviewRefresh.h"
#include "ui/ProblemsDialog.h"
#include "ui/RecoveryKeeper.h"
#include "ui/SchemaDrop.h"
#include "ui/TabControl.h"
#include "ui/Twips.h"
#include "ui/WindowAccessible.h"
#include "ui/WindowLayout.h"
#include "ui/WindowServices.h"
#include "ui/WrapButton.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QFutureWatcher>
#include <QGroupBox>
#include <QHelpEvent>
#include <QKeySequence>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QShortcut>
#include <QStandardPaths>
#include <QTextCursor>
#include <QTimer>
#include <QToolTip>
#include <QtConcurrent/QtConcurrentRun>
#include <algorithm>
#include <limits>
#include <utility>
#include <vector>

using namespace Qt::StringLiterals;

namespace {

constexpr QStringView Caption = u"The Scrivant by Tallowmark[*]";
constexpr qreal CaptionPointSize = 8;

// A single-line box keeps whatever it is given: a title, folder, name or font
// longer than Qt's default cap would otherwise be cut, and saved cut.
void keepWholeTexts(QLineEdit *box)
{
    box->setMaxLength(std::numeric_limits<int>::max());
}

// The control that the window's table made under that name inside parent.
template <typename T> T *madeControl(const QWidget *parent, const QString &name)
{
    T *control = parent->findChild<T *>(name);
    Q_ASSERT(control);
    return control;
}

QComboBox *makeFontBox(const ControlLayout &control, QWidget *parent)
{
    auto *box = new QComboBox(parent);
    box->setEditable(true);
    // Typed text is a font name of its own: it is neither completed from
    // the list nor added to it.
    box->setCompleter(nullptr);
    box->setInsertPolicy(QComboBox::NoInsert);
    for (QStringView font : FontList)
        box->addItem(font.toString());
    box->setCurrentIndex(-1);
    box->setEditText(control.caption.toString());
    // The edit box inside takes the typing: it bears the box's name too,
    // rather than none.
    box->lineEdit()->setAccessibleName(control.accessibleName.toString());
    keepWholeTexts(box->lineEdit());
    return box;
}

// Makes one control of the window's table, for the page of language, inside
// parent at geometry.
QWidget *makeControl(const ControlLayout &control, Language language, QWidget *parent,
                     const QRect &geometry)
{
    const QString caption = control.caption.toString();
    QWidget *made = nullptr;
    switch (control.kind) {
    case ControlKind::Frame:
        made = new QGroupBox(caption, parent);
        break;
    case ControlKind::Label:
        made = new QLabel(caption, parent);
        break;
    case ControlKind::TextBox: {
        auto *box = new QLineEdit(caption, parent);
        keepWholeTexts(box);
        made = box;
        break;
    }
    case ControlKind::ColourBox:
        made = new QLineEdit(caption, parent);
        break;
    case ControlKind::Button:
        made = new QPushButton(caption, parent);
        break;
    case ControlKind::FlagButton:
        made = new FlagButton(caption, parent);
        break;
    case ControlKind::WrapButton:
        made = new WrapButton(caption, parent);
        break;
    case ControlKind::ComboBox:
        made = makeFontBox(control, parent);
        break;
    case ControlKind::TabControl:
        made = new TabControl(TabRows, twipsRect(parent, 0, 0, 0, TabRowHeight).height(), parent);
        break;
    case ControlKind::RichTextBox: {
        const int index = arrayIndex(control.index, language);
        if (index < int(LanguageCount))
            made = new EditingBox(index, parent);
        else
            made = new PreviewBox(index, parent);
        break;
    }
    }
    made->setObjectName(objectNameOf(control, language));
    made->setGeometry(geometry);
    if (const QStringView toolTip = control.toolTip[language]; !toolTip.isEmpty())
        made->setToolTip(toolTip.toString());
    if (!control.accessibleName.isEmpty())
        made->setAccessibleName(accessibleNameOf(control, language));
    if (control.state == InitialState::Disabled)
        made->setEnabled(false);
    return made;
}

// Makes, in the table's order, each control for which parentOf gives a
// container, for the page of language and at the place that placeOf turns
// into pixels inside it. Then each label names its buddy, and the controls
// that lie on top are lifted above the others.
template <typename ParentOf, typename PlaceOf>
void makeControls(Language language, const ParentOf &parentOf, const PlaceOf &placeOf)
{
    for (const ControlLayout &control : WindowControls) {
        if (QWidget *parent = parentOf(control.container))
            makeControl(control, language, parent, placeOf(parent, control.place));
    }
    for (const ControlLayout &control : WindowControls) {
        const QWidget *parent = parentOf(control.container);
        if (!parent)
            continue;
        if (!control.buddy.isEmpty()) {
            madeControl<QLabel>(parent, objectNameOf(control, language))
                ->setBuddy(madeControl<QWidget>(parent, buddyNameOf(control, language)));
        }
        if (control.stacking == Stacking::OnTop)
            madeControl<QWidget>(parent, objectNameOf(control, language))->raise();
    }
}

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
    connectHandlers();
    new SchemaDrop(this, [this](const QString &path) { openSchemaFile(path); });

    txtLoc->setFocus();
    markUnchanged();

    m_recovery = new RecoveryKeeper([this] { return currentDocument(); }, recoveryFolder(), this);
    m_recovery->setObjectName(u"recoveryKeeper"_s);
    // The folder and name are no work to lose, but a recovery copy holds
    // them as they stand.
    const auto noteLocation = [this] { m_recovery->setModified(isWindowModified()); };
    connect(txtLoc, &QLineEdit::textChanged, this, noteLocation);
    connect(txtName, &QLineEdit::textChanged, this, noteLocation);
    // A copy that cannot be written is told once, and the tabs say so while
    // it lasts.
    connect(m_recovery, &RecoveryKeeper::failureBegan, this, [this](const QString &reason) {
        m_services->showMessage(this, MessageTitle.toString(), CopyFailingMessage.toString(),
                                reason);
    });
    connect(m_recovery, &RecoveryKeeper::failureChanged, this,
            [this, toolTip = tabMain->toolTip()](const QString &reason) {
                tabMain->setToolTip(reason.isEmpty()
                                        ? toolTip
                                        : toolTip + u'\n' + CopyFailingMessage.toString() + u'\n' +
                                              reason);
            });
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
        m_find = new FindDialog(tabMain, m_editingBoxes, txtTitle, this);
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

    for (const LanguageInfo &info : Languages)
        createPage(info.language);
    for (const LanguageInfo &info : Languages) {
        QWidget *page = tabMain->addPage(info.previewCaption.toString());
        makeControls(
            info.language,
            [page](Container container) {
                return container == Container::PreviewPage ? page : nullptr;
            },
            [this](QWidget *parent, const TwipsPlace &twips) {
                return placeOnPage(parent, twips.left, twips.top, twips.width, twips.height);
            });
        const int index = previewBoxIndex(info.language);
        m_previewBoxes[std::size_t(indexOf(info.language))] =
            madeControl<PreviewBox>(page, objectNameAt(u"rtbText", index));
        rtbText[std::size_t(index)] = m_previewBoxes[std::size_t(indexOf(info.language))];
    }
    tabMain->setCurrentIndex(indexOf(Language::English));
}

void frmMain::createPage(Language language)
{
    const int i = indexOf(language);
    const auto at = std::size_t(i);
    QWidget *page = tabMain->addPage(languageInfo(language).name.toString());
    makeControls(
        language,
        [page](Container container) {
            return container == Container::LanguagePage ? page : nullptr;
        },
        [this](QWidget *parent, const TwipsPlace &twips) {
            return placeOnPage(parent, twips.left, twips.top, twips.width, twips.height);
        });

    cmdLeftJus[at] = madeControl<QPushButton>(page, objectNameAt(u"cmdLeftJus", i));
    cmdRightJus[at] = madeControl<QPushButton>(page, objectNameAt(u"cmdRightJus", i));
    cmdCent[at] = madeControl<QPushButton>(page, objectNameAt(u"cmdCent", i));
    cmdColor[at] = madeControl<QPushButton>(page, objectNameAt(u"cmdColor", i));
    for (int component = 0; component < 3; ++component) {
        const int k = colourBoxIndex(language, ColourComponent(component));
        Label5[std::size_t(k)] = madeControl<QLabel>(page, objectNameAt(u"Label5", k));
        txtColor[std::size_t(k)] = madeControl<QLineEdit>(page, objectNameAt(u"txtColor", k));
        txtColor[std::size_t(k)]->installEventFilter(this);
    }
    cmdOK[at] = madeControl<QPushButton>(page, objectNameAt(u"cmdOK", i));
    cmdCopy[at] = madeControl<QPushButton>(page, objectNameAt(u"cmdCopy", i));
    Label3[at] = madeControl<QLabel>(page, objectNameAt(u"Label3", i));
    txtTitle[at] = madeControl<QLineEdit>(page, objectNameAt(u"txtTitle", i));

    const int index = editingBoxIndex(language);
    auto *box = madeControl<EditingBox>(page, objectNameAt(u"rtbText", index));
    rtbText[std::size_t(index)] = box;
    m_editingBoxes[at] = box;
    m_highlighters[at] = new MarkupHighlighter(box->document());
    box->viewport()->installEventFilter(this);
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

    for (int i = 0; i < int(LanguageCount); ++i) {
        const auto at = std::size_t(i);
        connect(cmdLeftJus[at], &QPushButton::clicked, this, [this, i] { cmdLeftJus_Click(i); });
        connect(cmdCent[at], &QPushButton::clicked, this, [this, i] { cmdCent_Click(i); });
        connect(cmdRightJus[at], &QPushButton::clicked, this, [this, i] { cmdRightJus_Click(i); });
        connect(cmdColor[at], &QPushButton::clicked, this, [this, i] { cmdColor_Click(i); });
        connect(cmdOK[at], &QPushButton::clicked, this, [this, i] { cmdOK_Click(i); });
        connect(cmdCopy[at], &QPushButton::clicked, this, [this, i] { cmdCopy_Click(i); });
        connect(txtTitle[at], &QLineEdit::textChanged, this, [this, i] {
            noteTitle(i);
            updateModified();
        });
        connect(txtTitle[at], &QLineEdit::textChanged, m_entryMarks, qOverload<>(&QTimer::start));
    }
    m_previews = new PreviewFollower(m_editingBoxes, m_previewBoxes, this);
    // The descriptions, like the checks, are told anew once typing pauses:
    // each reads every line of its box. Assistive technology that asks for
    // one before then gets it current.
    m_descriptions = new QTimer(this);
    m_descriptions->setSingleShot(true);
    m_descriptions->setInterval(EntryChecksPause);
    connect(m_descriptions, &QTimer::timeout, this, [this] {
        for (int i = 0; i < int(LanguageCount); ++i)
            describeFaults(i);
    });
    for (EditingBox *box : m_editingBoxes)
        box->installEventFilter(this);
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
    for (EditingBox *box : m_editingBoxes)
        connectBox(box);
    for (PreviewBox *box : m_previewBoxes)
        connectBox(box);
    connect(cboFont, &QComboBox::currentTextChanged, this, [this] {
        noteFont();
        updateModified();
    });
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
    if (!mayReplace(path, SchemaName))
        return false;
    const SaveResult result = saveSchema(document, QDateTime::currentDateTime());
    if (!result.saved) {
        m_services->showMessage(this, MessageTitle.toString(), result.message, result.detail);
        return false;
    }
    m_currentFile = QFileInfo(path).canonicalFilePath();
    markUnchanged();
    return true;
}

bool frmMain::mayReplace(const QString &path, const QString &SchemaName)
{
    // The file this window last loaded whole or saved is its own; any other
    // existing file is another schema, replaced only when the writer says so.
    const QFileInfo target(path);
    if (!target.exists() || target.isDir())
        return true;
    if (!m_currentFile.isEmpty() && target.canonicalFilePath() == m_currentFile)
        return true;
    return m_services->askReplace(this, SchemaName);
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
    QStringList fontList;
    for (int item = 0; item < cboFont->count(); ++item)
        fontList.append(cboFont->itemText(item));
    const QString path = schemaFilePath(filename, SchemaName);
    const LoadResult result = loadSchemaFile(path, fontList);
    applyLoad(result, *this);
    if (result.failed) {
        m_services->showMessage(this, MessageTitle.toString(), LoadFailedMessage.toString(),
                                result.detail);
        return;
    }
    m_currentFile = QFileInfo(path).canonicalFilePath();
    // A loaded document starts afresh: undo cannot bring back what it replaced.
    for (EditingBox *box : m_editingBoxes)
        box->startHistory();
    markUnchanged();
}

void frmMain::selectFont(qsizetype index)
{
    cboFont->setCurrentIndex(int(index));
}

void frmMain::setFontName(const QString &name)
{
    // A font the list lacks stands in the box as the file spells it.
    cboFont->setCurrentIndex(-1);
    cboFont->setEditText(name);
}

void frmMain::setTitle(Language language, const QString &title)
{
    txtTitle[std::size_t(indexOf(language))]->setText(title);
}

void frmMain::setBody(Language language, const QString &body)
{
    rtbText[std::size_t(editingBoxIndex(language))]->setText(body);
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
    txtLoc->setText(folder);
    txtName->setText(nameBoxTextOf(name));
    // A schema that does not exist yet is a new entry of that name.
    if (!QFileInfo::exists(FileName) && !QFileInfo(FileName).isSymLink())
        return;
    Load(name, folder);
}

void frmMain::cmdLoc_Click()
{
    const QString FileName = m_services->chooseSchemaFile(this, txtLoc->text(), txtName->text());
    if (FileName.isEmpty())
        return;
    // The last four characters are the extension, whatever they are; a
    // name too short to have one is taken whole.
    const auto [folder, name] = splitSchemaPath(FileName);
    txtLoc->setText(folder);
    txtName->setText(nameBoxTextOf(name));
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
    RichTextBox *box = rtbText[std::size_t(Index)];
    const auto edit =
        justifyClick(justification, m_flags[std::size_t(Index)], box->Text(), box->SelStart());
    showFlags(Index);
    if (edit)
        applyEdit(Index, *edit);
}

void frmMain::zoomPage(int steps)
{
    // The page in front is a language's editing or preview page: both of
    // its boxes zoom together. 0 goes back to the window's own size.
    constexpr int Smallest = -4;
    constexpr int Largest = 24;
    const auto language = std::size_t(tabMain->currentIndex() % PreviewBoxOffset);
    int &zoom = m_zoom[language];
    const int wanted = steps == 0 ? 0 : std::clamp(zoom + steps, Smallest, Largest);
    if (wanted == zoom)
        return;
    zoom = wanted;
    for (RichTextBox *box : {rtbText[language], rtbText[language + PreviewBoxOffset]}) {
        QFont zoomed = font();
        zoomed.setPointSizeF(font().pointSizeF() + zoom);
        box->widget()->setFont(zoomed);
    }
}

void frmMain::showFlags(int Index)
{
    const auto at = std::size_t(Index);
    const LanguageFlags &flags = m_flags[at];
    cmdLeftJus[at]->setChecked(flags.leftJusOn);
    cmdCent[at]->setChecked(flags.centOn);
    cmdRightJus[at]->setChecked(flags.rightJusOn);
    cmdColor[at]->setChecked(flags.colorOn);
}

void frmMain::cmdColor_Click(int Index)
{
    RichTextBox *box = rtbText[std::size_t(Index)];
    const ColourClick click =
        colourClick(m_flags[std::size_t(Index)], box->Text(), box->SelStart());
    showFlags(Index);
    if (click.unlockBoxes)
        setColourEntryEnabled(Index, true);
    if (click.insert)
        applyEdit(Index, *click.insert);
}

void frmMain::cmdOK_Click(int Index)
{
    const std::array<QLineEdit *, 3> colour = colourBoxes(languageAt(Index));
    RichTextBox *box = rtbText[std::size_t(Index)];
    const auto edit = colourOkClick(colour[0]->text(), colour[1]->text(), colour[2]->text(),
                                    box->Text(), box->SelStart());
    if (!edit) {
        m_services->showMessage(this, ColourCheckTitle.toString(), ColourCheckMessage.toString());
        return;
    }
    applyEdit(Index, *edit);
    for (QLineEdit *colourBox : colour)
        colourBox->setText(ColourBoxReset.toString());
    setColourEntryEnabled(Index, false);
}

void frmMain::setColourEntryEnabled(int Index, bool enabled)
{
    for (QLineEdit *colourBox : colourBoxes(languageAt(Index)))
        colourBox->setEnabled(enabled);
    cmdOK[std::size_t(Index)]->setEnabled(enabled);
}

std::array<QLineEdit *, 3> frmMain::colourBoxes(Language language) const
{
    const auto box = [&](ColourComponent component) {
        return txtColor[std::size_t(colourBoxIndex(language, component))];
    };
    return {box(ColourComponent::Red), box(ColourComponent::Green), box(ColourComponent::Blue)};
}

void frmMain::applyEdit(int Index, const MarkupEdit &edit)
{
    RichTextBox *box = rtbText[std::size_t(Index)];
    box->applyEdit(edit);
    box->SetFocus();
    box->setSelStart(edit.caret);
}

void frmMain::cmdCopy_Click(int Index)
{
    const RichTextBox *source = rtbText[std::size_t(Index)];
    std::array<QString, LanguageCount> bodies;
    for (const LanguageInfo &info : Languages)
        bodies[std::size_t(indexOf(info.language))] =
            rtbText[std::size_t(editingBoxIndex(info.language))]->Text();
    const QList<Language> losing = copyLosses(languageAt(Index), bodies);
    QStringList losingNames;
    for (Language language : losing)
        losingNames.append(tabMain->tabText(indexOf(language)));
    if (!losing.isEmpty() &&
        !m_services->askCopy(this, copyQuestion(tabMain->tabText(Index), losingNames)))
        return;
    for (Language target : copyTargets(languageAt(Index))) {
        RichTextBox *box = rtbText[std::size_t(editingBoxIndex(target))];
        box->applyEdit(copyEdit(box->Text(), source->Text(), box->SelStart()));
    }
}

void frmMain::rtbText_KeyPress(int Index, int &code)
{
    if (code != EnterKeyCode)
        return;
    RichTextBox *box = rtbText[std::size_t(Index)];
    box->applyEdit(enterKey(box->Text(), box->SelStart()));
    code = 0;
}

void frmMain::rtbText_Change(int Index)
{
    if (isPreviewBox(Index))
        return;
    noteBody(Index);
    updateModified();
    m_previews->changed(languageAt(Index));
    describeFaultsLater(Index);
    m_entryMarks->start();
}

void frmMain::describeFaultsLater(int Index)
{
    m_descriptionPending[std::size_t(Index)] = true;
    m_descriptions->start();
}

void frmMain::rtbText_ContextMenu(int Index, QMenu *menu, int position)
{
    if (isPreviewBox(Index))
        return;
    const MarkupHighlighter &highlighter = *m_highlighters[std::size_t(Index)];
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

    QAction *usual = menu->actions().value(0);
    menu->insertActions(usual, spelling);
    if (usual)
        menu->insertSeparator(usual);
}

void frmMain::replaceWord(int Index, int position, const QString &word, const QString &suggestion)
{
    RichTextBox *box = rtbText[std::size_t(Index)];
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
    MarkupHighlighter &highlighter = *m_highlighters[std::size_t(Index)];
    const std::shared_ptr<const LanguageDictionary> dictionary = highlighter.dictionary();
    if (!dictionary)
        return;
    QString error;
    if (!dictionary->addPersonalWord(word, &error)) {
        m_services->showMessage(this, tr("Add to Dictionary"), wordNotAddedMessage(word), error);
        return;
    }
    // Every editing box of the language spells with this dictionary.
    for (int i = 0; i < int(LanguageCount); ++i) {
        if (m_highlighters[std::size_t(i)]->dictionary() == dictionary) {
            m_highlighters[std::size_t(i)]->recheckSpelling();
            describeFaultsLater(i);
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

void frmMain::loadDictionaries()
{
    m_dictionaries = sharedDictionaries();
    using Loaded = std::shared_ptr<const LanguageDictionary>;
    for (const LanguageInfo &info : Languages) {
        const Language language = info.language;
        // The watcher is the window's: once the window is gone, nothing is
        // handed back, and the worker keeps only the shared dictionaries.
        auto *watcher = new QFutureWatcher<Loaded>(this);
        connect(watcher, &QFutureWatcher<Loaded>::finished, this, [this, watcher, language] {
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
    const int index = editingBoxIndex(language);
    EditingBox *box = m_editingBoxes[std::size_t(index)];
    ++m_dictionariesArrived;
    if (dictionary && !dictionary->isAvailable())
        box->setToolTip(box->toolTip() + u'\n' + dictionary->note());
    if (dictionary && !dictionary->personalListNote().isEmpty())
        box->setToolTip(box->toolTip() + u'\n' + dictionary->personalListNote());
    m_highlighters[std::size_t(index)]->setDictionary(std::move(dictionary));
    describeFaultsLater(index);
    if (allDictionariesArrived())
        m_entryMarks->start();
}

QList<Finding> frmMain::entryFindings() const
{
    return checkEntry(currentDocument(), allDictionariesArrived() ? m_dictionaries.get() : nullptr);
}

void frmMain::updateEntryMarks()
{
    const QList<Finding> findings = entryFindings();
    // A misspelt word is underlined where it stands and listed with F8; a
    // mark on every page for one typo would say nothing.
    std::array<bool, LanguageCount> problems{};
    for (const Finding &finding : findings) {
        if (finding.check != SpellingChecks::Spelling)
            problems[std::size_t(indexOf(finding.language))] = true;
    }
    for (const LanguageInfo &info : Languages) {
        const int index = indexOf(info.language);
        tabMain->setTabWarning(index, problems[std::size_t(index)]);
    }
    if (m_problems && m_problems->isVisible())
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
        QLineEdit *title = txtTitle[std::size_t(index)];
        title->setFocus(Qt::OtherFocusReason);
        title->setSelection(int(finding.offset), int(finding.length));
        return;
    }
    EditingBox *box = m_editingBoxes[std::size_t(editingBoxIndex(finding.language))];
    box->setFocus(Qt::OtherFocusReason);
    box->setSelStart(finding.offset);
    box->setSelLength(finding.length);
}

SchemaDocument frmMain::currentDocument() const
{
    SchemaDocument document;
    document.schemaName = schemaNameOf(txtName->text());
    document.folder = txtLoc->text();
    document.fontName = cboFont->currentText();
    for (const LanguageInfo &info : Languages) {
        LanguageEntry &entry = document.entry(info.language);
        entry.title = txtTitle[std::size_t(indexOf(info.language))]->text();
        entry.body = rtbText[std::size_t(editingBoxIndex(info.language))]->Text();
    }
    return document;
}

bool frmMain::hasUnsavedWork() const
{
    // The folder and name only say where the schema goes: typing or choosing
    // them is no work to lose.
    // Restored work is unsaved until it is saved, even where it matches how
    // the window started.
    const auto differs = [](const std::array<bool, LanguageCount> &flags) {
        return std::find(flags.cbegin(), flags.cend(), true) != flags.cend();
    };
    return m_restored || m_fontDiffers || differs(m_bodyDiffers) || differs(m_titleDiffers);
}

void frmMain::noteBody(int Index)
{
    const RichTextBox *box = rtbText[std::size_t(Index)];
    const QString &stored = m_lastStored.entries[std::size_t(Index)].body;
    // Most changes differ in length, and need no comparison of characters.
    const QString text = box->Text();
    m_bodyDiffers[std::size_t(Index)] = text.size() != stored.size() || text != stored;
}

void frmMain::noteTitle(int Index)
{
    m_titleDiffers[std::size_t(Index)] =
        txtTitle[std::size_t(Index)]->text() != m_lastStored.entries[std::size_t(Index)].title;
}

void frmMain::noteFont()
{
    m_fontDiffers = cboFont->currentText() != m_lastStored.fontName;
}

void frmMain::markUnchanged()
{
    m_lastStored = currentDocument();
    m_bodyDiffers.fill(false);
    m_titleDiffers.fill(false);
    m_fontDiffers = false;
    m_restored = false;
    setWindowModified(false);
    if (m_recovery)
        m_recovery->setModified(false);
}

void frmMain::updateModified()
{
    setWindowModified(hasUnsavedWork());
    if (m_recovery)
        m_recovery->setModified(isWindowModified());
}

void frmMain::describeFaults(int Index)
{
    const auto at = std::size_t(Index);
    if (!m_descriptionPending[at])
        return;
    m_descriptionPending[at] = false;
    // A screen reader tells of an editing box its tool tip and, under it,
    // each marker that the box underlines as an error and why. Without any,
    // the description is left empty and the tool tip stands for it.
    EditingBox *box = m_editingBoxes[at];
    const QStringList faults = m_highlighters[at]->faults();
    const QString description =
        faults.isEmpty() ? QString() : (QStringList{box->toolTip()} + faults).join(u'\n');
    if (box->accessibleDescription() != description)
        box->setAccessibleDescription(description);
}

bool frmMain::eventFilter(QObject *watched, QEvent *event)
{
    // A colour box that takes the focus has its text selected, so that
    // typing replaces the "0" rather than adding to it. The Tab key selects
    // it already; a click places the caret on release, so the selection
    // follows the release of the click that brought the focus.
    if (auto *colourBox = qobject_cast<QLineEdit *>(watched);
        colourBox && std::find(txtColor.cbegin(), txtColor.cend(), colourBox) != txtColor.cend()) {
        if (event->type() == QEvent::FocusIn &&
            static_cast<QFocusEvent *>(event)->reason() == Qt::MouseFocusReason) {
            m_selectOnRelease = colourBox;
        } else if (event->type() == QEvent::MouseButtonRelease && m_selectOnRelease == colourBox) {
            m_selectOnRelease = nullptr;
            // A drag that selected part of the text keeps its selection.
            if (!colourBox->hasSelectedText())
                colourBox->selectAll();
        } else if (event->type() == QEvent::FocusOut && m_selectOnRelease == colourBox) {
            m_selectOnRelease = nullptr;
        }
        return QWidget::eventFilter(watched, event);
    }

    // Assistive technology is about to read an editing box's description.
    if (event->type() == descriptionWantedEvent()) {
        const auto box = std::find(m_editingBoxes.cbegin(), m_editingBoxes.cend(), watched);
        if (box != m_editingBoxes.cend())
            describeFaults(int(box - m_editingBoxes.cbegin()));
        return QWidget::eventFilter(watched, event);
    }

    // Over a faulty marker an editing box tells what is wrong with it
    // rather than showing its own tool tip.
    if (event->type() == QEvent::ToolTip) {
        for (int i = 0; i < int(LanguageCount); ++i) {
            EditingBox *box = m_editingBoxes[std::size_t(i)];
            if (watched != box->viewport())
                continue;
            const auto *help = static_cast<QHelpEvent *>(event);
            const int position = box->cursorForPosition(help->pos()).position();
            const QString fault = m_highlighters[std::size_t(i)]->toolTipAt(position);
            if (fault.isEmpty())
                break;
            QToolTip::showText(help->globalPos(), fault, box->viewport());
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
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
        restoreDocument(orphan.copy.document);
        // The old copy goes only once this window's own holds the work.
        if (m_recovery->writeNow())
            orphan.slot.remove();
        return true;
    }
    return false;
}

void frmMain::restoreDocument(const SchemaDocument &document)
{
    m_restored = true;
    txtLoc->setText(document.folder);
    txtName->setText(nameBoxTextOf(document.schemaName));
    const int font = cboFont->findText(document.fontName);
    cboFont->setCurrentIndex(font);
    if (font < 0)
        cboFont->setEditText(document.fontName);
    for (const LanguageInfo &info : Languages) {
        const LanguageEntry &entry = document.entry(info.language);
        txtTitle[std::size_t(indexOf(info.language))]->setText(entry.title);
        rtbText[std::size_t(editingBoxIndex(info.language))]->setText(entry.body);
        m_editingBoxes[std::size_t(indexOf(info.language))]->startHistory();
    }
    updateModified();
}

std::optional<QString> frmMain::keepForNextStart()
{
    return m_recovery->keepForNextStart();
}
