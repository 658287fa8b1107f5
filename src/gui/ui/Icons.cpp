/*
 * Draws the program's icons on demand from SVG resources. PelmIcon wraps each name in a
 * SetIconEngine. That engine picks the 16 or 22 px design by logical size, swaps the drawn text
 * colour for the palette's colour in the requested mode, renders the pixmap and keeps it in
 * QPixmapCache. Three static hashes share state: SVG bytes per file, one icon per name, and a
 * registry from an icon's cache key back to its name for PelmIconName. ApplyCommandIcons maps the
 * object names of actions, submenus and tool buttons to icon names through CommandIconTable and
 * generated bookmark entries.
 */
#include "gui/ui/Icons.h"

#include <QAction>
#include <QFile>
#include <QGuiApplication>
#include <QHash>
#include <QIconEngine>
#include <QMenu>
#include <QPainter>
#include <QPalette>
#include <QPixmapCache>
#include <QSvgRenderer>
#include <QToolButton>
#include <QWidget>
#include <cmath>

namespace pelm {

namespace {

// The sizes the icons are drawn for; a request picks the largest design that
// fits, so a 16 px menu icon keeps its own, simpler drawing.
constexpr int kDesignSizes[] = {16, 22};

// The text colour the Breeze drawings carry; replaced by the palette's.
const QByteArray kDrawnTextColour = "#232629";

// Names starting "pelm-" come from the own folder, all others from the breeze folder: ("edit-cut",
// 22) gives ":/pelm/icons/breeze/22/edit-cut.svg".
QString ResourceFile(const QString& name, int size) {
    const QString folder = name.startsWith(QLatin1String("pelm-")) ? QStringLiteral("own") : QStringLiteral("breeze");
    return QStringLiteral(":/pelm/icons/%1/%2/%3.svg").arg(folder).arg(size).arg(name);
}

// Reads each resource once; a file that cannot be opened is cached as empty bytes, so it is not
// retried and renders nothing.
QByteArray SvgSource(const QString& file) {
    static QHash<QString, QByteArray> cache;
    auto it = cache.constFind(file);
    if (it != cache.constEnd()) return *it;
    QFile f(file);
    QByteArray data = f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    cache.insert(file, data);
    return data;
}

// The palette is read on every call, so after a theme change new colours give new cache keys and
// new pixmaps; Normal and Active modes share the active window text colour.
QColor TextColour(QIcon::Mode mode) {
    const QPalette palette = QGuiApplication::palette();
    switch (mode) {
    case QIcon::Disabled:
        return palette.color(QPalette::Disabled, QPalette::WindowText);
    case QIcon::Selected:
        return palette.color(QPalette::Active, QPalette::HighlightedText);
    default:
        return palette.color(QPalette::Active, QPalette::WindowText);
    }
}

class SetIconEngine : public QIconEngine {
public:
    explicit SetIconEngine(QString name) : name_(std::move(name)) {}

    QString key() const override { return QStringLiteral("PelmSetIconEngine"); }
    QIconEngine* clone() const override { return new SetIconEngine(name_); }
    // Never null, even for a missing design; PelmIcon creates this engine only after finding the
    // 16 px file.
    bool isNull() override { return false; }

    QList<QSize> availableSizes(QIcon::Mode, QIcon::State) override {
        QList<QSize> sizes;
        for (int s : kDesignSizes) sizes << QSize(s, s);
        return sizes;
    }

    QSize actualSize(const QSize& size, QIcon::Mode, QIcon::State) override {
        // Any request is answered with a square of its shorter side: 32×24 becomes 24×24.
        const int side = std::min(size.width(), size.height());
        return QSize(side, side);
    }

    void paint(QPainter* painter, const QRect& rect, QIcon::Mode mode, QIcon::State state) override {
        // Without a paint device a ratio of 1 is assumed.
        const qreal dpr = painter->device() ? painter->device()->devicePixelRatioF() : 1.0;
        const QPixmap pm = scaledPixmap(rect.size(), mode, state, dpr);
        painter->drawPixmap(rect, pm);
    }

    QPixmap pixmap(const QSize& size, QIcon::Mode mode, QIcon::State state) override {
        // Plain pixmap requests are taken at ratio 1, so device and logical pixels are the same.
        return scaledPixmap(size, mode, state, 1.0);
    }

    // QIcon asks with the size in device pixels and the ratio beside it; the
    // design is chosen by the size in logical pixels.
    QPixmap scaledPixmap(const QSize& size, QIcon::Mode mode, QIcon::State, qreal scale) override {
        const int side = std::min(size.width(), size.height());
        if (side <= 0) return {};
        // Choosing the design: side 44 at ratio 2 is 22 logical, so the 22 design; 24 at 1.5 is
        // 16, and 20 at 1 is still 16 because 22 does not fit. Anything below 16 keeps the 16
        // design, scaled down.
        const int logical = static_cast<int>(std::lround(side / (scale > 0 ? scale : 1.0)));
        int design = kDesignSizes[0];
        for (int s : kDesignSizes)
            if (s <= logical) design = s;
        const QColor colour = TextColour(mode);
        // The key holds name, pixel side, design and colour, so a new palette or pixel ratio makes
        // its own entry instead of reusing a stale pixmap.
        const QString cacheKey = QStringLiteral("pelmicon:%1:%2:%3:%4").arg(name_).arg(side).arg(design).arg(colour.rgba());
        QPixmap pm;
        if (QPixmapCache::find(cacheKey, &pm)) return pm;
        QByteArray svg = SvgSource(ResourceFile(name_, design));
        // A plain text replacement of every occurrence of the drawn text colour in the SVG source;
        // other colours stay as drawn.
        svg.replace(kDrawnTextColour, colour.name(QColor::HexRgb).toLatin1());
        QImage image(side, side, QImage::Format_ARGB32_Premultiplied);
        // Starts fully transparent so the parts the drawing leaves uncovered stay clear.
        image.fill(Qt::transparent);
        QSvgRenderer renderer(svg);
        QPainter p(&image);
        if (mode == QIcon::Disabled) p.setOpacity(0.55);  // coloured parts fade too
        renderer.render(&p, QRectF(0, 0, side, side));
        // Finishes painting before the image is turned into a pixmap.
        p.end();
        pm = QPixmap::fromImage(image);
        QPixmapCache::insert(cacheKey, pm);
        return pm;
    }

private:
    QString name_;
};

// Keyed by QIcon::cacheKey; copies of an icon share that key, so PelmIconName recognises any copy
// of an icon from PelmIcon.
QHash<qint64, QString>& Registry() {
    static QHash<qint64, QString> registry;
    return registry;
}

}  // namespace

QIcon PelmIcon(const QString& name) {
    // One QIcon per name for the life of the process, so every caller shares its cache key. A name
    // without a 16 px file is cached as a null icon and is not checked again. Only the 16 px file
    // is tested, not the 22 px one.
    static QHash<QString, QIcon> made;
    auto it = made.constFind(name);
    if (it != made.constEnd()) return *it;
    QIcon icon;
    if (QFile::exists(ResourceFile(name, kDesignSizes[0]))) {
        icon = QIcon(new SetIconEngine(name));
        Registry().insert(icon.cacheKey(), name);
    }
    made.insert(name, icon);
    return icon;
}

QString PelmIconName(const QIcon& icon) {
    if (icon.isNull()) return {};
    // An unregistered cache key gives an empty name.
    return Registry().value(icon.cacheKey());
}

const std::vector<std::pair<const char*, const char*>>& CommandIconTable() {
    // Built once; several commands share an icon, for example the menu and toolbar entries of the
    // same command.
    static const std::vector<std::pair<const char*, const char*>> table = {
        // File menu and the standard toolbar's file buttons.
        {"pnkFileNew", "document-new"},
        {"TBXSubmenuItem1", "document-new"},
        {"pnkFileOpen", "document-open"},
        {"pnktbxFileOpen", "document-open"},
        {"pnkFileSave", "document-save"},
        {"pnktbxSave", "document-save"},
        {"pnkFileSaveAs", "document-save-as"},
        {"pnkFilePreview", "document-preview"},
        {"pnkFilePreviewPelm", "document-preview"},
        {"pnktbxFilePreviewPelm", "document-preview"},
        {"pnkFilePreview1st", "globe"},
        {"pnkFilePreview2nd", "globe"},
        {"pnkFileNewWindow", "window-new"},
        {"pnkFilePrint", "document-print"},
        {"pnktbxFilePrint", "document-print"},
        {"pnkFileExit", "application-exit"},
        // Edit menu and the standard toolbar's edit buttons.
        {"pnkEditUndo", "edit-undo"},
        {"pnkEditRedo", "edit-redo"},
        {"pnkEditCut", "edit-cut"},
        {"pnktbxEditCut", "edit-cut"},
        {"pnkEditCopy", "edit-copy"},
        {"pnktbxEditCopy", "edit-copy"},
        {"pnkEditPaste", "edit-paste"},
        {"pnktbxEditPaste", "edit-paste"},
        {"pnkEditInsert", "insert-text"},
        {"pnkEditInsertTag", "tag"},
        {"pnkCharInsert", "character-set"},
        {"pnkEditInsertDate", "view-calendar-day"},
        {"pnkEditInsertTime", "chronometer"},
        {"pnkEditSelMode", "edit-select-text"},
        {"pnkEditClear", "edit-delete"},
        {"pnkEditClearAll", "edit-select-all"},
        // Search menu.
        {"pnkSearchFind", "edit-find"},
        {"pnkSearchReplace", "edit-find-replace"},
        {"pnkSearchFindNext", "go-down-search"},
        {"pnkSearchFindBack", "go-up-search"},
        // Tag menu, the tags toolbar and the tag panel's buttons.
        {"pnkTagFormat", "format-justify-left"},
        {"pnkTagFormatHeader", "pelm-heading"},
        {"pnkTagH1", "pelm-h1"},
        {"pnkTagH2", "pelm-h2"},
        {"pnkTagH3", "pelm-h3"},
        {"pnkTagH4", "pelm-h4"},
        {"PnkTagH5", "pelm-h5"},
        {"pnkTagH6", "pelm-h6"},
        {"pnkTagP", "pelm-paragraph"},
        {"pnkTagBR", "key-enter"},
        {"pnkTagStyle", "draw-text"},
        {"pnkTagCite", "format-text-blockquote"},
        {"pnkTagCode", "format-text-code"},
        {"pnkTagKbd", "input-keyboard"},
        {"pnkTagSamp", "code-context"},
        {"pnkTagBIUS", "format-font-size-more"},
        {"pnkTagBold", "format-text-bold"},
        {"pnkTagItalic", "format-text-italic"},
        {"pnkTagUnderline", "format-text-underline"},
        {"pnkTagStrike", "format-text-strikethrough"},
        {"pnkTagSup", "format-text-superscript"},
        {"pnkTagSub", "format-text-subscript"},
        {"pnkTagFont", "format-text-color"},
        {"pnkTagIns", "insert-text"},
        {"pnkTagA", "insert-link"},
        {"pnkTagIMG", "insert-image"},
        {"pnkTagHR", "insert-horizontal-rule"},
        {"pnkTagComment", "pelm-comment"},
        {"pnkTagTable", "table"},
        {"pnkTagTabl", "insert-table"},
        {"pnkTagTR", "edit-table-insert-row-below"},
        {"pnkTagTD", "edit-table-insert-column-right"},
        {"pnkTagPanel", "view-sidetree"},
        {"pnkTagInsert", "tag-new"},
        {"pnkTagComplete", "code-context"},
        {"pnkTagMatch", "go-jump"},
        {"pnkTagSelectElement", "edit-select-text"},
        {"pnkTagExpand", "tag"},
        {"btnTagInsert", "tag-new"},
        {"btnTagHelp", "help-whatsthis"},
        // Service menu.
        {"pnkServiceHl", "draw-highlight"},
        {"pnkServiceSetup", "configure"},
        {"pnkServiceLivePreview", "view-split-left-right"},
        {"pnkServiceSpellNext", "go-down-search"},
        {"pnkServiceCheckHtml", "view-list-text"},
        // Help menu.
        {"pnkHelpFAQ", "help-contents"},
        {"pnkHelpReadme", "view-list-text"},
        {"pnkHelpThanx", "love"},
        {"pnkHelpHistory", "view-history"},
        {"pnkHelpTutor", "games-hint"},
        {"pnkHelpTagz", "documentation"},
        {"pnkHelpTag", "help-whatsthis"},
        {"pnkHelpSite", "globe"},
        {"pnkHelpMail", "mail-message-new"},
        {"pnkHelpAbout", "help-about"},
        // The preview window's toolbar.
        {"pnkBack", "go-previous"},
        {"pnkNext", "go-next"},
        {"pnkHome", "go-home"},
        {"pnkStop", "process-stop"},
        {"pnkRefresh", "view-refresh"},
        {"pnkPrint", "document-print"},
        {"pnkExit", "application-exit"},
    };
    return table;
}

namespace {

QString IconOfCommand(const QString& objectName) {
    // Built on first use. QHash::insert replaces, so a later entry for the same object name wins.
    // The loop adds pnkBm0 to pnkBm9 as "go-jump" and pnkBmg0 to pnkBmg9 as "bookmark-new".
    static const QHash<QString, QString> byName = [] {
        QHash<QString, QString> h;
        for (const auto& [command, icon] : CommandIconTable()) h.insert(QLatin1String(command), QLatin1String(icon));
        for (int n = 0; n <= 9; ++n) {
            h.insert(QStringLiteral("pnkBm%1").arg(n), QStringLiteral("go-jump"));
            h.insert(QStringLiteral("pnkBmg%1").arg(n), QStringLiteral("bookmark-new"));
        }
        return h;
    }();
    // An object name not in the table gives an empty string, and the caller then leaves that
    // widget's icon alone.
    return byName.value(objectName);
}

}  // namespace

void ApplyCommandIcons(QWidget* window) {
    // Only children that exist at the time of the call are given icons; findChildren searches all
    // descendants.
    if (!window) return;
    for (QAction* action : window->findChildren<QAction*>()) {
        const QString icon = IconOfCommand(action->objectName());
        if (!icon.isEmpty()) action->setIcon(PelmIcon(icon));
    }
    for (QMenu* menu : window->findChildren<QMenu*>()) {
        const QString icon = IconOfCommand(menu->objectName());
        // A submenu's picture lives on its menuAction, which is what the parent menu or toolbar
        // shows.
        if (!icon.isEmpty()) menu->menuAction()->setIcon(PelmIcon(icon));
    }
    for (QToolButton* button : window->findChildren<QToolButton*>()) {
        QString name = button->objectName();
        QString icon = IconOfCommand(name);
        // A button's own name is tried first; failing that, "tbx" is stripped, so
        // "tbxpnkTagFormat" finds "pnkTagFormat".
        if (icon.isEmpty() && name.startsWith(QLatin1String("tbx"))) icon = IconOfCommand(name.mid(3));
        if (!icon.isEmpty()) button->setIcon(PelmIcon(icon));
    }
}

}  // namespace pelm
