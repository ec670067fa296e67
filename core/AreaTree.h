// Reads the area tree of one model and language from the tree tables: the model list (level 1) and the
// nodes of levels 2 to 5 in the order the database returns them, each with its key, parent, page form
// and description. Rows whose parent is not in the tree are dropped with their whole subtree; a level
// whose query fails is passed over and the levels below it are still read.
#pragma once

#include "core/db/Database.h"

#include <QString>

#include <vector>

namespace sv {

struct ModelEntry {
    QString name;
    int model = 0;
};

struct AreaNode {
    QString key;       // level letter ("a".."d") + the row's own id
    QString parentKey; // empty for level-2 roots
    QString text;
    QString form;        // page form name; empty when the node opens none
    QString description; // HTML
    QString firmware;    // minimum firmware of the node (only its digits count)
    int level = 2;       // 2..5
    int index = 0;       // position in the tree, from 1, in the order nodes are added
};

std::vector<ModelEntry> loadModelEntries(db::Database &db, int language);
std::vector<AreaNode> loadAreaTree(db::Database &db, int model, int language);

// The firmware number stored with the working copy of the model (0 becomes 1; no row leaves it as
// given).
qint64 workingCopyFirmware(db::Database &db, int model, qint64 current);

struct RememberedKey {
    QString fabrikNr;
    QString dateText;
};
// The setting "Konfig_ID" + model: factory number, ";", date text.
RememberedKey splitRememberedKey(const QString &value);
// The key stored when a model is left: factory number, ";" and the time of leaving as our date text.
QString composeRememberedKey(const QString &fabrikNr, const QDateTime &when);

// "Zerlo-Surtavel  [ID-" + factory number + " vom " + date + "]"
QString mainCaptionFor(const QString &fabrikNr, const QString &dateText);

} // namespace sv
