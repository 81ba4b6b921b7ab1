#pragma once
// The about box.

#include <QDialog>

class Taboutform : public QDialog {
    Q_OBJECT
public:
    explicit Taboutform(QWidget *parent = nullptr);
    ~Taboutform() override;
};
