// The user base's formatter class (signature word 341, file kind 5) and its
// registry, whose one class writes and reads. When a header is read to load
// a file, the formatter refuses a file written by a product the user base
// does not accept (TNetBaseUTI::AccepteProduit); inspecting a file's header
// without loading it does not check the product.
#pragma once

#include "data/format/ListeNetFormatterClass.h"
#include "data/format/NetDatabaseFormatter.h"
#include "framework/base/ChaineRessource.h"

namespace ql {

QL_RESOURCESTRING(NetFormatterBaseUtilisateurs_RS_MauvaisProduit, u"Fichier profils avec mauvais nom de produit")

// The file kind a user-base file reports when it is inspected.
inline constexpr uint8_t kGenreFichierBaseUtilisateurs = 5;
inline constexpr uint16_t kSignatureFichierBaseUtilisateurs = 341;

class TNetFormatterBaseUtilisateurs : public TNetDatabaseFormatter {
  QL_CLASSE(TNetFormatterBaseUtilisateurs, TNetDatabaseFormatter)

 public:
  using TNetDatabaseFormatter::TNetDatabaseFormatter;

 protected:
  // The writer product recorded on the user base the file is read into
  // (TNetBaseUTI::GetProduitEcrivainLu), then EExceptionLectureStream
  // NetFormatterBaseUtilisateurs_RS_MauvaisProduit when that base does not
  // accept it; nothing when the file is read into no user base.
  void ApresLectureEntete() override;
};

using TClasseNetFormatterBaseUtilisateurs =
    TClasseNetDatabaseFormatter<TNetFormatterBaseUtilisateurs, kSignatureFichierBaseUtilisateurs,
                                kGenreFichierBaseUtilisateurs>;

class TListeNetFormatterClassBaseUtilisateurs
    : public TListeNetFormatterClassUnique<TClasseNetFormatterBaseUtilisateurs> {
  QL_CLASSE(TListeNetFormatterClassBaseUtilisateurs, TListeNetFormatterClass)
};

}  // namespace ql
