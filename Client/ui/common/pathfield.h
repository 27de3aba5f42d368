#pragma once

#include <QLineEdit>
#include <QString>

// A read-only field for a file path: a path wider than the field loses its middle ("…"), so
// the folder's start and the file name stay readable; the whole path is the tooltip.
class PathField : public QLineEdit
{
    Q_OBJECT
public:
    explicit PathField(QWidget *parent = nullptr);

    void setPath(const QString &path);
    QString path() const { return m_path; }

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void showPath();

    QString m_path;
};
