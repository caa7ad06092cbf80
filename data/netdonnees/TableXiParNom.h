// A client-server table named in serialized data: written under its name in
// the database file (its persistence delegate's), found again by that name
// among the data items of the base the reader's context gives.
#pragma once

#include "framework/base/Chaine.h"
#include "framework/serialisation/DeclarationsSerialisation.h"

namespace ql {

class TXiClientServeur_;

// The table's name in its database file; empty for none or without a
// persistence delegate.
String NomTableXiDansFichier(TXiClientServeur_* ATable);

class TCustomNetDonnee;

// The item named ANom in the base of AFormateur's context (under
// kNomContexteNetBase); none when the context or the item is missing.
TCustomNetDonnee* NetDonneeDuContexte(IFormatter& AFormateur, StringView ANom);

// The table of the item named ANom in the base of AFormateur's context (under
// kNomContexteNetBase); none when the context, the item or its table is
// missing.
TXiClientServeur_* TableXiDuContexte(IFormatter& AFormateur, const String& ANom);

}  // namespace ql
