#pragma once
// The checking settings on the settings dialog's page "Прочее": spell
// checking (on or off, the Russian and the English dictionary) and the tidy
// options users change most (doctype, accessibility level, warnings shown).
#include <QWidget>

#include "core/check/CheckOptions.h"

class QCheckBox;
class QComboBox;

namespace pelm {

class TSetupCheckGroups : public QWidget {
    Q_OBJECT
public:
    explicit TSetupCheckGroups(QWidget* parent = nullptr);

    void Load(const TCheckOptions& options);
    TCheckOptions Options() const;

    QCheckBox* chkSpelling = nullptr;
    QCheckBox* chkSpellRussian = nullptr;
    QCheckBox* chkSpellEnglish = nullptr;
    QComboBox* cmbTidyDoctype = nullptr;
    QComboBox* cmbTidyAccess = nullptr;
    QCheckBox* chkTidyWarnings = nullptr;
};

}  // namespace pelm
