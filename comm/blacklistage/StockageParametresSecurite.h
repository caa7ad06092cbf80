// TStockageParametresSecurite: the security settings of the TCP server (the
// security level, the filtering flags, the prohibition mask, the two modes
// and the nine address lists) kept in the controller's settings file as the
// node "ParametresSecuriteClientServeur"; the older node
// "PARAMETRESSECURITECLIENTSERVEUR", whose settings are packed in one text,
// is still read and replaced by the new one.
//
// Owned by the blacklisting service (made by CreateurStockageParametresSecurite),
// main thread only, like the rule engine it fills.
#pragma once

#include <cstdint>

#include "comm/blacklistage/I_CompagnonsBlackListageServeurTCP.h"
#include "framework/base/Chaine.h"
#include "framework/base/ChaineRessource.h"
#include "framework/configuration/I_PersistanceParametresApplicatif.h"
#include "framework/objets/Interface.h"
#include "platform/boucle/VerificateurSequence.h"

namespace ql {

class TBlackListageClientServeur;
struct TParametresSecuriteLus;

QL_RESOURCESTRING(StockageParametresSecurite_RS_ListesTropLongues,
                  u"Les listes d'adresses IP des paramètres de sécurité sont trop longues.")

// The most address ranges one reading takes, all lists together; the blocks
// they give are bounded by kNombreMaxBlocsParametresSecurite
// (security/Type_ParametreSecuriteClientServeur.h): the settings file comes
// from outside, and each block costs memory.
inline constexpr int32_t kNombreMaxPlagesParametresSecurite = 4096;

class TStockageParametresSecurite final : public IStockageParametresSecuriteServeurTCP {
 public:
  static constexpr char16_t kNoeud[] = u"ParametresSecuriteClientServeur";
  static constexpr int32_t kVersionNoeud = 2;
  static constexpr char16_t kNoeudAncien[] = u"PARAMETRESSECURITECLIENTSERVEUR";

  // ANiveauSecurite: the service's security level, which Lire may change and
  // Ecrire stores. The engine and the level outlive the storage.
  TStockageParametresSecurite(IPtr<IPersistanceParametresApplicatif> APersistance,
                              TBlackListageClientServeur& ABlackListageClientServeur, int32_t& ANiveauSecurite);
  TStockageParametresSecurite(const TStockageParametresSecurite&) = delete;
  TStockageParametresSecurite& operator=(const TStockageParametresSecurite&) = delete;

  // Reads the stored settings into the engine and the level. Without either
  // node nothing changes and nothing is written; a node of the model, or one
  // of another version, is then written as the new node (Ecrire). A level
  // outside 1 to 4 keeps the current one; invalid or inverted ranges are
  // skipped. An unknown list kind raises Exception
  // BlackListageClientServeur_RS_GenreParametreInconnu, lists beyond the
  // bounds above StockageParametresSecurite_RS_ListesTropLongues, a number
  // of the older text that is not one EConvertError: nothing read is then
  // applied.
  void Lire() override;
  // Removes the older node, writes the node anew with the current settings
  // (the lists as merged ranges) and saves the settings file.
  void Ecrire() override;

 private:
  void LireVersion1(const TNoeudDOM& ANoeud, TParametresSecuriteLus& ALus) const;
  void LireVersion2(const TNoeudDOM& ANoeud, TParametresSecuriteLus& ALus) const;
  void Appliquer(const TParametresSecuriteLus& ALus);

  IPtr<IPersistanceParametresApplicatif> FPersistance;
  TBlackListageClientServeur& FBlackListageClientServeur;
  int32_t& FNiveauSecurite;
  QL_VERIFICATEUR_SEQUENCE(FSequence);
};

// The blacklisting service's storage over the settings file APersistance:
// it fills the service's engine and level.
TCreateurStockageParametresSecurite CreateurStockageParametresSecurite(
    IPtr<IPersistanceParametresApplicatif> APersistance);

}  // namespace ql
