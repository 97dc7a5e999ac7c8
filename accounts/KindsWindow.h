#pragma once
// The detail account kinds window DetailKindsWindow ("انواع حسابهای تفصيلي") over the
// data module's Persontype table; its rules are the table's.
#include "shell/ChildForm.h"

class DatasetGridLink;
class DatasetNavigable;
class FieldMapper;
class PelGrid;
class QLineEdit;

class DetailKindsWindow : public ChildForm {
    Q_OBJECT
public:
    explicit DetailKindsWindow(QWidget *parent = nullptr);

    void activated() override;
    void rereadTables() override;
    NavigableDataset *navigatorDataset() const override;

    QLineEdit *codeEdit; // code
    QLineEdit *descriptionEdit; // description
    PelGrid *kindsGrid;

protected:
    bool eventFilter(QObject *o, QEvent *e) override;
    void closeEvent(QCloseEvent *e) override;

private:
    void stateChanged();
    FieldMapper *m_mapper;
    DatasetNavigable *m_nav;
};
