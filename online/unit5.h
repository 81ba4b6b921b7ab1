#pragma once
// The about box: logo, where the latest version is found (a link opened in the desktop's
// browser), the version caption, an Ok button and a short notice.

#include <QDialog>

class QLabel;
class QPushButton;

class Taboutform : public QDialog {
    Q_OBJECT
public:
    explicit Taboutform(QWidget *parent = nullptr);
    ~Taboutform() override;

    QLabel *Image1 = nullptr;          // logo
    QLabel *Label2 = nullptr;          // "The latest version of Lorvane can be found at"
    QLabel *LMDSimpleLabel1 = nullptr; // the link
    QLabel *Label3 = nullptr;          // version caption
    QPushButton *Button1 = nullptr;    // "Ok"
    QLabel *Label1 = nullptr;          // notice

    // The address the link opens.
    QString address() const { return m_address; }
    // Shows the box modally; the first time in a run it is centred on owner, after that it
    // stays where the operator left it.
    void showModalOver(const QWidget *owner);

private:
    void LMDSimpleLabel1Click();

    QString m_address;
    bool m_placed = false;
};
