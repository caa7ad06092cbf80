// The database object of the user base: a transactional NetBase that
// declares the user base's 22 stored tables and its notifications item,
// picks for each table the stored layout of the data version being read,
// refuses data older than version 6 and files of products it does not
// accept, and writes its own files as version 10.0.0.<n>.
//
//   IPtr<TNetBaseUTI> netBase = CreerNetBase<TNetBaseUTI>(0, std::move(baseXi), true, perso, information);
//   TNetBaseUTI::DefinirProduitEtVersion(*netBase, PQL_KX, 1, 0);   // writes 10.0.0.1
//   netBase->SetGestionnaireUtilisateurs(...);
//
// Main thread only, as its Xi base.
#pragma once

#include <array>
#include <cstdint>
#include <memory>

#include "controller/baseutilisateurs/BaseXiUTI.h"
#include "controller/baseutilisateurs/InterventionsBaseUtilisateurs.h"
#include "controller/baseutilisateurs/fichier/TablesFichierUTI.h"
#include "data/bases/I_GestionnaireArticlesInitiaux.h"
#include "data/transactions/NetBaseTrans.h"
#include "framework/application/I_InformationApplication.h"
#include "framework/application/Type_Version.h"
#include "framework/base/ChaineRessource.h"
#include "platform/boucle/VerificateurSequence.h"

namespace ql {

class TInterlocuteur;

QL_RESOURCESTRING(NetBaseUTI_RS_VersionTropAncienne, u"La version de la base utilisateurs est trop ancienne.")

// Bits of the open-mode flags: an existing file is opened for reading and
// writing; an existing file is opened read-only (and a new one is created
// shared rather than exclusive).
inline constexpr uint8_t kModeOuvertureBaseUTILectureEcriture = 0x01;
inline constexpr uint8_t kModeOuvertureBaseUTILectureSeule = 0x02;
// The roles of the base's own interlocutor.
inline constexpr uint32_t kRolesInterlocuteurBaseUTI = 8192;
// The first data version the user base still reads.
inline constexpr uint32_t kVersionMinBaseUTI = 6;

class TNetBaseUTI : public TNetBaseTrans {
  QL_CLASSE(TNetBaseUTI, TNetBaseTrans)

 public:
  // Open-mode flags 1, no further accepted product, and the base's own
  // interlocutor (roles kRolesInterlocuteurBaseUTI) attached. ABase is a
  // TBaseXiUTI, or none for a clone.
  TNetBaseUTI(int32_t AGenre, std::unique_ptr<TBaseXi> ABase, bool AInterditPublication,
              IPtr<IPersonnalisationNetBase> APersonnalisation, IPtr<IInformationApplication> AInformation);
  ~TNetBaseUTI() override;

  TBaseXiUTI* GetBaseUTI() const { return static_cast<TBaseXiUTI*>(GetBase()); }

  // ---- Product and version
  // ABase writes version 10.0.0.<ADernierNumero>, as AProduit; it opens the
  // files of AProduit and of the products whose bit (ordinal n: bit n) is
  // set in AProduitsAcceptes.
  static void DefinirProduitEtVersion(TNetBaseUTI& ABase, TypeProduitQuorlane AProduit, uint32_t ADernierNumero,
                                      uint32_t AProduitsAcceptes);
  // AProduit is the owning product, or at most 31 with its bit set.
  [[nodiscard]] bool AccepteProduit(int32_t AProduit) const;
  TypeProduitQuorlane GetProduit() const { return FProduit; }
  // The product that wrote the file last read, as its header names it (set
  // by the user-base header reader; 0 before any file is read). The older
  // group layouts keep their rights by it.
  int32_t GetProduitEcrivainLu() const { return FProduitEcrivainLu; }
  void SetProduitEcrivainLu(int32_t AProduit) { FProduitEcrivainLu = AProduit; }
  uint32_t GetProduitsAcceptes() const { return FProduitsAcceptes; }
  const TypeVersion& GetVersionAEcrire() const { return FVersionAEcrire; }

  uint8_t GetModesOuvertureFichier() const { return FModesOuvertureFichier; }
  void SetModesOuvertureFichier(uint8_t AModes) { FModesOuvertureFichier = AModes; }

  // ---- Interventions: handed to the stored data-server, user, group and
  // assignment tables when they are declared, and told the version of each
  // file read.
  void SetInterventions(IPtr<IInterventionsBaseUtilisateurs> AInterventions) {
    FInterventions = std::move(AInterventions);
  }
  const IPtr<IInterventionsBaseUtilisateurs>& GetInterventions() const { return FInterventions; }

  // ---- Initial-article managers: kept and recorded for their table (any
  // may be absent); recorded again, in this order, each time the tables are
  // declared.
  void SetGestionnaireServeursDonnees(IPtr<IGestionnaireArticlesInitiaux> AGestionnaire);
  void SetGestionnaireServeursSecondaires(IPtr<IGestionnaireArticlesInitiaux> AGestionnaire);
  void SetGestionnaireUtilisateurs(IPtr<IGestionnaireArticlesInitiaux> AGestionnaire);
  void SetGestionnaireGroupes(IPtr<IGestionnaireArticlesInitiaux> AGestionnaire);
  void SetGestionnaireAffectations(IPtr<IGestionnaireArticlesInitiaux> AGestionnaire);
  void SetGestionnairePolitiqueSecurite(IPtr<IGestionnaireArticlesInitiaux> AGestionnaire);
  const IPtr<IGestionnaireArticlesInitiaux>& GetGestionnaireServeursDonnees() const { return FServeursDonnees; }
  const IPtr<IGestionnaireArticlesInitiaux>& GetGestionnaireServeursSecondaires() const {
    return FServeursSecondaires;
  }
  const IPtr<IGestionnaireArticlesInitiaux>& GetGestionnaireUtilisateurs() const { return FUtilisateurs; }
  const IPtr<IGestionnaireArticlesInitiaux>& GetGestionnaireGroupes() const { return FGroupes; }
  const IPtr<IGestionnaireArticlesInitiaux>& GetGestionnaireAffectations() const { return FAffectations; }
  const IPtr<IGestionnaireArticlesInitiaux>& GetGestionnairePolitiqueSecurite() const { return FPolitiqueSecurite; }

  // ---- Stored tables: the body of each table since the last declaration
  // (nil for a table the data version does not hold, and once the body is
  // gone).
  TNetXi* GetCorps(TypeTableFichierUTI ATable) const { return FCorps[static_cast<size_t>(ATable)]; }

  // ---- Stream extras: the runtime state of the data servers, then of the
  // secondary servers, through their stored tables.
  void EcrireEtatsServeurs(IFormatter& AFormateur);
  void LireEtatsServeurs(IFormatter& AFormateur);

  // ---- NetBase operations
  // The version to write.
  TypeVersion GetVersionCourante() override { return FVersionAEcrire; }
  // The NetBase's judgement, where it leaves the code to its message (0):
  // accepted (1).
  int32_t VerifierEntete(int32_t ACode, const TypeVersion& AVersionFichier, String& AErreur) override;
  // Also the version to write of ASource, when it is a user base (a clone
  // takes it so).
  void CopierDepuis(TNetBase& ASource) override;
  // The interventions are told the version the file had.
  void ApresLecture() override;
  // Data older than version 6 raises NetBaseUTI_RS_VersionTropAncienne
  // before anything is declared; then the 22 tables in their order, the
  // notifications item, the interventions handed over and the initial-article
  // managers recorded. Each item is also listed in the file object.
  void CreerNetDonnees() override;

 protected:
  IPtr<TNetBase> CreerInstanceClone() override { return CreerInstanceCloneDe<TNetBaseUTI>(); }

 private:
  void EnregistrerGestionnaires();
  void InscrireDansFichier(TCustomNetDonnee* AItem);
  // The bodies are followed until they go.
  void SuivreCorps(TCorpsTablesFichierUTI ACorps);
  void SurSuppressionCorps(TCustomNetDonnee* AItem);

  TypeVersion FVersionAEcrire;
  TypeProduitQuorlane FProduit = PQL_NONASSIGNE;
  uint32_t FProduitsAcceptes = 0;
  int32_t FProduitEcrivainLu = 0;
  uint8_t FModesOuvertureFichier = kModeOuvertureBaseUTILectureEcriture;
  IPtr<IInterventionsBaseUtilisateurs> FInterventions;
  IPtr<IGestionnaireArticlesInitiaux> FServeursDonnees;
  IPtr<IGestionnaireArticlesInitiaux> FServeursSecondaires;
  IPtr<IGestionnaireArticlesInitiaux> FUtilisateurs;
  IPtr<IGestionnaireArticlesInitiaux> FGroupes;
  IPtr<IGestionnaireArticlesInitiaux> FAffectations;
  IPtr<IGestionnaireArticlesInitiaux> FPolitiqueSecurite;
  TCorpsTablesFichierUTI FCorps{};
  // The interlocutor the base created, which it closes when it goes.
  IPtr<TInterlocuteur> FInterlocuteurPropre;
  QL_VERIFICATEUR_SEQUENCE(FSequence);
};

}  // namespace ql
