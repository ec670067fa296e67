// The static description of a configuration page: its area table, value array, update commands and
// one row per parameter. The page frame runs load, read, write and the field handlers from it.
#pragma once

#include <QString>

#include <vector>

namespace sv {

enum LoadMode : int { LkDefaults = 0, LkWorkingCopy = 1, LkCurrent = 2 };

// Where a write takes a parameter's value from.
enum class WriteSource { Control, Array };

struct NumericInput {
    bool enabled = false;
    bool allowDecimal = false;
    bool allowNegative = false;
    int maxLength = 0;
};

struct ParamDefinition {
    int column = 0;       // column of the area table = element of the value array (5 and up)
    QString addressId;    // key of the parameter in tblAdressen ("50")
    QString valueControl; // objectName of the control that shows the value
    QString stateControl; // objectName of the label that names the parameter and takes the marks;
                          // empty: the value control itself
    int dataType = 1;     // DtPlain
    int tab = 1;          // area tab (from 1) the parameter is shown on
    WriteSource writeFrom = WriteSource::Control;
    double timeout = 2.0;
    NumericInput numeric; // key filter of a text box
};

struct UpdateCommand {
    QString addressId; // "B19"
    QString caption;   // "WB-Einstellungen Aktualisierung"
    double timeout = 2.0;
};

struct PageDefinition {
    QString form;       // frmWBEinstellungen
    QString areaTable;  // tblKon_WBEinstellungen; empty for the text-only pages
    QString valueArray; // gvarKonWBEinstellungen
    std::vector<UpdateCommand> updateCommands;
    bool sealMarking = true; // yellow seal marks and the seal notice before an own write
    int skipArea = 0;        // element of gintSkipArea that leaves the page out of a write-all (0: never)
    std::vector<ParamDefinition> params;

    const ParamDefinition *paramForColumn(int column) const
    {
        for (const auto &p : params)
            if (p.column == column)
                return &p;
        return nullptr;
    }
};

} // namespace sv
