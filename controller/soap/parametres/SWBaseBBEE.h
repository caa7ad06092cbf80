// TSWBaseBBEE: the service class of the SOAP port BaseBBEE
// (I_SWBaseBBEE.h), over the sent-mail base's manager, its settings and the
// configured directories. Every fault is the message of the operation it
// forwards to.
//
// A folder a client names is taken only when it resolves inside one of the
// controller's roots (its data folder and the product's folder, where the
// installations of earlier years live), else "Chemin non autorisé : %s";
// the folder of the base itself changes only while the base is empty.
#pragma once

#include <vector>

#include "controller/messagerie/I_GestionBaseBBEE.h"
#include "controller/parametres/I_GestionnaireRepertoire.h"
#include "controller/soap/SWInvokableClass.h"
#include "controller/soap/parametres/I_SWBaseBBEE.h"
#include "framework/application/I_DossiersApplication.h"
#include "framework/base/ChaineRessource.h"

namespace ql {

QL_RESOURCESTRING(SWBaseBBEE_RS_EmpreintesIncorrectes_D, u"%d empreintes incorrectes")
QL_RESOURCESTRING(SWBaseBBEE_RS_BaseNonVide,
                  u"Le chemin de la base BEE ne peut pas être modifié car la base n'est pas vide.")
QL_RESOURCESTRING(SWBaseBBEE_RS_CreationRepertoireImpossible, u"Impossible de créer le répertoire")

// The configured directories' category.
inline constexpr char16_t kCategorieRepertoiresBBEE[] = u"CATBEE";

// Each optional: a server without one answers "Action non supportée".
struct TComposantsSWBaseBBEE {
  IPtr<IGestionnaireRepertoire> GestionnaireRepertoire;
  IPtr<IGestionBaseBBEE> GestionBaseBBEE;
  IPtr<IConfigurationGestionBaseBBEE> ConfigurationGestionBaseBBEE;
  IPtr<IDossierSpecial> DossierSpecial;
};

class TSWBaseBBEE final
    : public TImplemente<TSWInvokableClassAvec<TSWBaseBBEE, TComposantsSWBaseBBEE>, ISWBaseBBEE> {
  QL_CLASSE(TSWBaseBBEE, TSWInvokableClass)

 public:
  static void AffecterClassVar(const TDictionnaireExtensions& AExtensions, TComposantsServicesSoap& AComposants);

  // AChemin resolved when it is absolute and lies inside one of ARacines
  // (absolute folders); raises "Chemin non autorisé : %s" otherwise.
  [[nodiscard]] static String CheminAutorise(const String& AChemin, const std::vector<String>& ARacines);

  void ConfigurerCompactage(int32_t APeriode, int32_t ADecalage) override;
  void ForcerRelecture() override;
  bool LaBaseEstChargee() override;
  String GetStatistiquesBaseBBEE() override;
  void VerifierEmpreintesBaseBBEE() override;
  int32_t GetEtatPersistanceBaseBBEE() override;
  void SetCheminBase(const String& AChemin) override;
  String GetCheminBase() override;
  void SetCheminSauvegardesNetBase(const String& AChemin) override;
  String GetCheminSauvegardesNetBase() override;
  void ConfigurerSauvegardeMonoFichier(int32_t ADecalageEnMinutes) override;
  String GetCheminSauvegardeMonoFichier() override;
  void SetCheminSauvegardeMonoFichier(const String& AChemin) override;
  void LancerSauvegardeMonoFichierManuelle() override;
  void SetCheminSauvegardesNetBaseMillesimePrecedent(const String& AChemin) override;
  String GetCheminSauvegardesNetBaseMillesimePrecedent() override;
  String GetCheminSauvegardeMonoFichierMillesimePrecedent() override;
  void SetCheminSauvegardeMonoFichierMillesimePrecedent(const String& AChemin) override;

 private:
  // The folder AChemin names, checked (empty stays empty), as the directory ACode.
  void AffecterRepertoire(StringView ACode, const String& AChemin);
  // The same after creating the folder with its parents: an empty path fails.
  void CreerEtAffecterRepertoire(StringView ACode, const String& AChemin);
  [[nodiscard]] std::vector<String> Racines() const;
  // The components, or "Action non supportée" on a server without them.
  [[nodiscard]] IGestionBaseBBEE& Gestion() const;
  [[nodiscard]] IConfigurationGestionBaseBBEE& Configuration() const;
  [[nodiscard]] IGestionnaireRepertoire& Repertoires() const;
};

}  // namespace ql
