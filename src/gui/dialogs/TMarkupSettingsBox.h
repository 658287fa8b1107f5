#pragma once
// The group of the settings dialog's editor page with the switches of the
// markup aids (section Editor of pelm.ini) and the colour of the tag pair
// (section Colors).
#include <QGroupBox>

class QCheckBox;

namespace pelm {

class TColorList;
class TIniFile;

class TMarkupSettingsBox : public QGroupBox {
    Q_OBJECT
public:
    explicit TMarkupSettingsBox(QWidget* parent = nullptr);

    // Shows the settings of the file (their defaults where it has none).
    void Load(const TIniFile& ini);
    // Writes every switch (1 or 0) and the colour.
    void Save(TIniFile& ini) const;

    QCheckBox* chkCompletion = nullptr;
    QCheckBox* chkAutoCloseTags = nullptr;
    QCheckBox* chkAutoCloseQuotes = nullptr;
    QCheckBox* chkMatchingTags = nullptr;
    QCheckBox* chkPairedRename = nullptr;
    QCheckBox* chkAbbreviations = nullptr;
    TColorList* cmbMatchingColor = nullptr;
};

}  // namespace pelm
