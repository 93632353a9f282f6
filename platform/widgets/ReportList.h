#pragma once
// A list control in report view: columns with titles and widths that the user may
// drag, rows of texts, full-row selection and grid lines. A click or double click
// reports the row under the mouse, or -1 beside the rows; a header click reports the
// column. A header item can show an image, and one column can be shaded as the
// selected (sorted) column.

#include <QPixmap>
#include <QStringList>
#include <QTableWidget>

#include <functional>

namespace platform {

class ReportList : public QTableWidget {
public:
    explicit ReportList(QWidget* parent = nullptr);

    int insertColumn(int column, const QString& title, int width);
    int columnCount() const { return QTableWidget::columnCount(); }
    int columnWidth(int column) const { return QTableWidget::columnWidth(column); }
    void setColumnWidth(int column, int width) { QTableWidget::setColumnWidth(column, width); }
    QString columnTitle(int column) const;

    // Inserts a row at `row` (clamped to the end) with the column-0 text; its index.
    int insertItem(int row, const QString& text);
    void setItemText(int row, int column, const QString& text);
    QString itemText(int row, int column) const;
    int itemCount() const { return rowCount(); }
    void deleteAllItems() { setRowCount(0); }

    // The image shown in a header item; a null pixmap removes it.
    void setHeaderImage(int column, const QPixmap& image);
    bool hasHeaderImage(int column) const;
    QPixmap headerImage(int column) const;

    // The shaded column; -1: none.
    void setSelectedColumn(int column);
    int selectedColumn() const { return m_selectedColumn; }

    using RowCallback = std::function<void(int row)>;
    void setClickCallback(RowCallback callback) { m_clicked = std::move(callback); }
    void setDoubleClickCallback(RowCallback callback) { m_doubleClicked = std::move(callback); }
    void setHeaderClickCallback(std::function<void(int column)> callback) { m_headerClicked = std::move(callback); }

    // The row at a point of the viewport, or -1.
    int rowAt(const QPoint& viewportPoint) const;

protected:
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;

private:
    void shadeColumn(int column, bool shaded);
    QTableWidgetItem* cell(int row, int column);

    int m_selectedColumn = -1;
    RowCallback m_clicked;
    RowCallback m_doubleClicked;
    std::function<void(int)> m_headerClicked;
};

}  // namespace platform
