// The user base's formatter class (signature word 341, product code 5) and
// its registry, whose one class writes and reads. After a header read the
// formatter refuses a file written by a product the user base does not
// accept.
#pragma once

#include "data/format/ListeNetFormatterClass.h"
#include "data/format/NetDatabaseFormatter.h"

namespace ql {

QL_RESOURCESTRING(NetFormatterBaseUtilisateurs_RS_MauvaisProduit, u"Fichier profils avec mauvais nom de produit")

class TNetFormatterBaseUtilisateurs : public TNetDatabaseFormatter {
  QL_CLASSE(TNetFormatterBaseUtilisateurs, TNetDatabaseFormatter)

 public:
  using TNetDatabaseFormatter::TNetDatabaseFormatter;

 protected:
  // The user base's own product, and 0 (unassigned) for files of headers
  // that carry none.
  void ApresLectureEntete() override;
};

using TClasseNetFormatterBaseUtilisateurs = TClasseNetDatabaseFormatter<TNetFormatterBaseUtilisateurs, 341, 5>;

class TListeNetFormatterClassBaseUtilisateurs
    : public TListeNetFormatterClassUnique<TClasseNetFormatterBaseUtilisateurs> {
  QL_CLASSE(TListeNetFormatterClassBaseUtilisateurs, TListeNetFormatterClass)
};

}  // namespace ql
