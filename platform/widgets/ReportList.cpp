/*
 * Wraps a table widget so that callers work with plain indexes and texts while cell items are made
 * on demand. Text and shading both reach a cell through cell(), which creates a missing item and
 * gives it the selected column's shade, so text written after a column was selected is shaded too.
 * Mouse and header events end in stored callbacks.
 */
#include "platform/widgets/ReportList.h"

#include <QHeaderView>
#include <QIcon>
#include <QMouseEvent>
#include <QPalette>

#include <algorithm>

namespace platform {

ReportList::ReportList(QWidget* parent) : QTableWidget(parent)
{
    verticalHeader()->hide();
    horizontalHeader()->setSectionResizeMode(QHeaderView::Interactive);
    horizontalHeader()->setSectionsClickable(true);
    horizontalHeader()->setHighlightSections(false);
    horizontalHeader()->setStretchLastSection(false);
    horizontalHeader()->setMinimumSectionSize(0);
    horizontalHeader()->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setSelectionMode(QAbstractItemView::ExtendedSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setShowGrid(true);
    setWordWrap(false);
    // The callback is looked up at click time, so it can be set or replaced after construction; an
    // empty one is skipped, since calling it would throw.
    connect(horizontalHeader(), &QHeaderView::sectionClicked, this, [this](int column) {
        if (m_headerClicked)
            m_headerClicked(column);
    });
}

int ReportList::insertColumn(int column, const QString& title, int width)
{
    // With 3 columns, 7 becomes 3 and -1 becomes 0, so callers must go on with the returned index.
    column = std::clamp(column, 0, columnCount());
    QTableWidget::insertColumn(column);
    setHorizontalHeaderItem(column, new QTableWidgetItem(title));
    setColumnWidth(column, width);
    return column;
}

QString ReportList::columnTitle(int column) const
{
    const QTableWidgetItem* header = horizontalHeaderItem(column);
    return header ? header->text() : QString();
}

// Column 0 must exist already: without columns the row is added, but setItemText() drops the text.
int ReportList::insertItem(int row, const QString& text)
{
    row = std::clamp(row, 0, rowCount());
    insertRow(row);
    setItemText(row, 0, text);
    return row;
}

QTableWidgetItem* ReportList::cell(int row, int column)
{
    QTableWidgetItem* it = item(row, column);
    if (!it) {
        it = new QTableWidgetItem;
        setItem(row, column, it);
        if (column == m_selectedColumn)
            it->setBackground(palette().color(QPalette::AlternateBase).darker(105));
    }
    return it;
}

void ReportList::setItemText(int row, int column, const QString& text)
{
    if (row < 0 || row >= rowCount() || column < 0 || column >= columnCount())
        return;
    cell(row, column)->setText(text);
}

QString ReportList::itemText(int row, int column) const
{
    const QTableWidgetItem* it = item(row, column);
    return it ? it->text() : QString();
}

void ReportList::setHeaderImage(int column, const QPixmap& image)
{
    QTableWidgetItem* header = horizontalHeaderItem(column);
    if (header)
        header->setIcon(image.isNull() ? QIcon() : QIcon(image));
}

bool ReportList::hasHeaderImage(int column) const
{
    const QTableWidgetItem* header = horizontalHeaderItem(column);
    return header && !header->icon().isNull();
}

QPixmap ReportList::headerImage(int column) const
{
    const QTableWidgetItem* header = horizontalHeaderItem(column);
    if (!header || header->icon().isNull())
        return {};
    // Asks for the first size the icon holds, so the image comes back unscaled; 16 x 16 serves an
    // icon that lists no sizes.
    const QList<QSize> sizes = header->icon().availableSizes();
    return header->icon().pixmap(sizes.isEmpty() ? QSize(16, 16) : sizes.first());
}

void ReportList::shadeColumn(int column, bool shaded)
{
    if (column < 0 || column >= columnCount())
        return;
    // An empty brush gives the cell back its normal background. Cells without text get an item
    // here too, or the shade would have gaps.
    const QBrush brush = shaded ? QBrush(palette().color(QPalette::AlternateBase).darker(105)) : QBrush();
    for (int row = 0; row < rowCount(); ++row)
        cell(row, column)->setBackground(brush);
}

// Clearing comes before shading, so selecting the same column again leaves it shaded. -1 passes
// through shadeColumn() without effect.
void ReportList::setSelectedColumn(int column)
{
    shadeColumn(m_selectedColumn, false);
    m_selectedColumn = column;
    shadeColumn(m_selectedColumn, true);
}

int ReportList::rowAt(const QPoint& viewportPoint) const
{
    return indexAt(viewportPoint).row();
}

// The table handles the release first, so the callback sees its updated state. A double click
// normally reports click, double click, click, as its second release arrives here too.
void ReportList::mouseReleaseEvent(QMouseEvent* event)
{
    QTableWidget::mouseReleaseEvent(event);
    if (event->button() == Qt::LeftButton && m_clicked)
        m_clicked(rowAt(event->position().toPoint()));
}

void ReportList::mouseDoubleClickEvent(QMouseEvent* event)
{
    QTableWidget::mouseDoubleClickEvent(event);
    if (event->button() == Qt::LeftButton && m_doubleClicked)
        m_doubleClicked(rowAt(event->position().toPoint()));
}

}  // namespace platform
