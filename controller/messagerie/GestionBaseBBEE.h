// The controller's sent-mail base: the in-memory base and its NetBase, kept
// in the single-file store "emails.bee" of the base's folder, which holds
//   "/BaseRelationnelle/@VersionBee"          1
//   "/BaseRelationnelle/NetBaseSansCommandes"  the base written whole
//   "/BaseRelationnelle/Commandes/00000001"…   one batch of commands a write
// Reading the base reads the image followed by the batches in number order.
// Each batch of modification commands the NetBase journals is written and
// committed with the store before the NetBase's commit returns; a compaction
// replaces the image and drops the batches in one store commit, after
// writing the image as an archive "emails_YYYYMMDD_HHhMM.archbee" (two older
// ones kept). A store that cannot be read is set aside under a stamped name
// and the base rebuilt from the newest archive that loads; a base without
// store starts from the sender accounts of an earlier installation when
// exactly one base of them is found. The calls are noted in order
// ("Instancier", "LireBase", "Fermer") for the controller's tests.
//
//   IPtr<TGestionBaseBBEE> g = Creer<TGestionBaseBBEE>(information, journal, journalException, deconnexions,
//                                                       configuration, dossiers, 8196);
//   g->Instancier();
//   g->LireBase();
//
// Archives and the files of earlier installations are read within bounds
// (their size, the depth and count of the folders walked). The store, the
// archives and the set-aside files are the service user's own (0600 in
// folders of mode 0700). Main thread only: no lock of its own.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "controller/journaux/I_JournalException.h"
#include "controller/journaux/I_JournalisationBEE.h"
#include "controller/journaux/JournalAppels.h"
#include "controller/messagerie/ConsultationBEEAnterieure.h"
#include "controller/messagerie/I_GestionBaseBBEE.h"
#include "controller/messagerie/bbee/I_GestionBEE.h"
#include "controller/messagerie/bbee/I_GestionUtilisateurConnecteBBEE.h"
#include "controller/messagerie/bbee/InstanciateurBaseBBEE.h"
#include "controller/messagerie/bbee/NetBaseBBEE.h"
#include "controller/parametres/TachePlanifiee.h"
#include "data/monofichier/MonoFichierTransactionnel.h"
#include "data/sessions/I_GestionDeconnexions.h"
#include "framework/application/I_DossiersApplication.h"
#include "framework/application/I_InformationApplication.h"
#include "framework/base/ChaineRessource.h"
#include "framework/configuration/I_AdminJournalEvenement.h"
#include "framework/objets/ObjetInterfacable.h"

namespace ql {

QL_RESOURCESTRING(GestionBaseBBEE_RS_InstancierAvant, u"Il faut appeler Instancier avant")
QL_RESOURCESTRING(GestionBaseBBEE_RS_ErreurLecture_SS, u"Erreur lecture base BEE (%s) = %s")
QL_RESOURCESTRING(GestionBaseBBEE_RS_ErreurEcriture_SS, u"Erreur écriture base BEE (%s) = %s")
QL_RESOURCESTRING(GestionBaseBBEE_RS_MonoFichierVide,
                  u"Le mono-fichier est vide. Recherche de sauvegarde de comptes expéditeurs")
QL_RESOURCESTRING(GestionBaseBBEE_RS_VersionIncorrecte, u"Version de base BEE incorrecte.")
QL_RESOURCESTRING(GestionBaseBBEE_RS_MonoFichierNonCharge, u"Le mono-fichier n'est pas chargé")
QL_RESOURCESTRING(GestionBaseBBEE_RS_CheminSauvegardeNonConfigure, u"Chemin de sauvegarde non configuré.")
QL_RESOURCESTRING(GestionBaseBBEE_RS_ErreurLectureArchive_SS, u"Erreur lecture archive BEE (%s) = %s")
QL_RESOURCESTRING(GestionBaseBBEE_RS_LectureArchive_S, u"Lecture de l'archive de la base BEE %s")
QL_RESOURCESTRING(GestionBaseBBEE_RS_InitialisationComptes_S,
                  u"Initialisation des comptes expéditeurs à partir de la sauvegarde %0:s")
QL_RESOURCESTRING(GestionBaseBBEE_RS_RecuperationImpossible_S,
                  u"Impossible de récupérer les sauvegardes de comptes expéditeurs = %0:s")
QL_RESOURCESTRING(GestionBaseBBEE_RS_InitialisationImpossible_S, u"Impossible d'initialiser la base BEE : %0:s")
QL_RESOURCESTRING(GestionBaseBBEE_RS_AucuneSauvegarde, u"Aucune sauvegarde BEE disponible")
QL_RESOURCESTRING(GestionBaseBBEE_RS_TropDeSauvegardes, u"Trop de sauvegardes contiennent des compte expéditeurs")
QL_RESOURCESTRING(GestionBaseBBEE_RS_AucunCompte, u"Aucune sauvegarde ne contient de compte expéditeurs")
QL_RESOURCESTRING(GestionBaseBBEE_RS_NomArchive,
                  u"emails_%0:.4d%1:.2d%2:.2d_%3:.2dh%4:.2d.archbee")
QL_RESOURCESTRING(GestionBaseBBEE_RS_Horodatage, u"%0:.4d%1:.2d%2:.2d_%3:.2dh%4:.2d")
QL_RESOURCESTRING(GestionBaseBBEE_RS_NomMisDeCote_S, u"emails_%0:s.bee")
QL_RESOURCESTRING(GestionBaseBBEE_RS_NomCompagnonMisDeCote_SS, u"emails_%0:s.bee%1:s")
QL_RESOURCESTRING(GestionBaseBBEE_RS_ArchiveTropGrande_S, u"Archive trop volumineuse : %s")

inline constexpr char16_t kNomMonoFichierBBEE[] = u"emails.bee";
inline constexpr char16_t kCheminVersionBBEE[] = u"/BaseRelationnelle/@VersionBee";
inline constexpr char16_t kCheminImageBBEE[] = u"/BaseRelationnelle/NetBaseSansCommandes";
inline constexpr char16_t kCheminCommandesBBEE[] = u"/BaseRelationnelle/Commandes";
inline constexpr int32_t kVersionBBEE = 1;
// Archives kept before a new one is written.
inline constexpr size_t kNombreArchivesConserveesBBEE = 2;
// The largest archive read, and the walk of earlier installations' folders.
inline constexpr int64_t kTailleMaxArchiveBBEE = int64_t{1} << 30;
inline constexpr int32_t kProfondeurMaxRechercheBBEE = 8;
inline constexpr size_t kNombreMaxEntreesRechercheBBEE = 20000;
inline constexpr int64_t kTailleMaxConfigurationAnterieureBBEE = 4 << 20;

class TGestionBaseBBEE;

// The store's content in the layout above: the image followed by the
// batches in number order (false without image; batches without one raise
// "Version de base BEE incorrecte."). Nothing is written.
[[nodiscard]] bool LireContenuMonoFichierBBEE(TMonoFichierTransactionnel& AStockage, std::vector<uint8_t>& AContenu,
                                              bool& AAvecCommandes);
// The number of batches, and their total size into ATaille (may be nil).
[[nodiscard]] int32_t CompterCommandesBBEE(TMonoFichierTransactionnel& AStockage, int64_t* ATaille);
// Loads such content into ANetBase: the header first, as a file open reads
// it, then the image and the batches. With AConserverEnregistrements, the
// tables keep the records they read as they are for the next full write
// (TNetBase::ConserverEnregistrementsEcrits), which copies those of the
// articles the batches left unchanged instead of encoding them again.
void ChargerNetBaseBBEE(TNetBaseBBEE& ANetBase, const std::vector<uint8_t>& AImage,
                        bool AConserverEnregistrements = false);

// The writer the NetBase hands its batches of commands to (the manager is
// not held: it owns the NetBase that holds this writer).
class TEcrivainDirectCommandesModificationsBEEE
    : public TImplemente<TObjetInterfacable, IEcrivainDirectCommandesModifications> {
  QL_CLASSE(TEcrivainDirectCommandesModificationsBEEE, TObjetInterfacable)

 public:
  explicit TEcrivainDirectCommandesModificationsBEEE(TGestionBaseBBEE& AGestion)
      : TImplemente(true), FGestion(AGestion) {}
  void EcrireCommandes(const std::vector<TypeCommandeSerialisee>& ACommandes) override;

 private:
  TGestionBaseBBEE& FGestion;
};

// Makes the base's services act for the holder of a token, then puts the
// previous state back.
class TContexteBEE : public TImplemente<TObjetInterfacable, IContexteBEE> {
  QL_CLASSE(TContexteBEE, TObjetInterfacable)

 public:
  explicit TContexteBEE(IPtr<IGestionUtilisateurConnecteBBEE> AConnecte)
      : TImplemente(true), FConnecte(std::move(AConnecte)) {}
  void Activer(TypeJetonLoginBBEE AJeton) override;
  void Restaurer() override;

 private:
  IPtr<IGestionUtilisateurConnecteBBEE> FConnecte;
  TypeJetonLoginBBEE FJeton = 0;
  bool FChargee = false;
};

// The compaction and the store backup: tasks with their own timers whose
// work is the manager's (not held: it owns them and stops them first).
class TTacheCompactageCommandes : public TTachePlanifiee {
  QL_CLASSE(TTacheCompactageCommandes, TTachePlanifiee)

 public:
  TTacheCompactageCommandes(TGestionBaseBBEE& AGestion, std::function<TDateTime()> AHorloge)
      : TTachePlanifiee(false, {}, std::move(AHorloge)), FGestion(AGestion) {}
  void ExecuterTache() override;

 private:
  TGestionBaseBBEE& FGestion;
};

class TTacheSauvegardeMonoFichier : public TTachePlanifiee {
  QL_CLASSE(TTacheSauvegardeMonoFichier, TTachePlanifiee)

 public:
  TTacheSauvegardeMonoFichier(TGestionBaseBBEE& AGestion, std::function<TDateTime()> AHorloge)
      : TTachePlanifiee(false, {}, std::move(AHorloge)), FGestion(AGestion) {}
  void ExecuterTache() override;

 private:
  TGestionBaseBBEE& FGestion;
};

class TGestionBaseBBEE : public TImplemente<TObjetInterfacable, IGestionBEE, IGestionBaseBBEE> {
  QL_CLASSE(TGestionBaseBBEE, TObjetInterfacable)

 public:
  // What tests change: the local time now (the system's when empty), the
  // store's clock and delays, the sent-mail journal (none: the one of the
  // data folder's journals).
  struct TOptions {
    std::function<TDateTime()> Horloge;
    TOptionsMonoFichierMft OptionsMonoFichier;
    IPtr<IJournalisationBEE> JournalBEE;
    // Hands out the interlocutor of roles kRolesPublicationBaseBBEE the base
    // is linked to once opened, so that remote applications reach it; none:
    // the base is served in-process only.
    IPtr<IFournisseurInterlocuteur> FournisseurInterlocuteur;
  };

  // The journals may be none. AValeurInvocateurs goes to the base's
  // instantiator (the composition root gives 8196).
  TGestionBaseBBEE(IPtr<IInformationApplication> AInformation, IPtr<IAdminJournalEvenement> AJournal,
                   IPtr<IJournalException> AJournalException, IPtr<IGestionDeconnexions> AGestionDeconnexions,
                   IPtr<IConfigurationGestionBaseBBEE> AConfiguration, IPtr<IDossierSpecial> ADossierSpecial,
                   uint32_t AValeurInvocateurs, TOptions AOptions = {});
  ~TGestionBaseBBEE() override;

  // ---- IGestionBaseBBEE
  void Instancier() override;
  void LireBase() override;
  void Fermer() override;
  void ConfigurerCompactage(int32_t APeriode, int32_t ADecalage) override;
  void ConfigurerSauvegardeMonoFichier(int32_t ADecalage) override;
  void LancerSauvegardeMonoFichierManuelle() override;
  void ForcerRelecture() override;
  bool LaBaseEstChargee() override;
  bool EstVide() override;
  String GetStatistiques() override;
  // Both raise the inaccessibility message while no store is open.
  int32_t VerifierEmpreintes() override;
  int32_t GetEtatPersistance() override;
  void OperationSansEffet() override {}
  String GetCheminSauvegardes() override { return FConfiguration->GetCheminSauvegardes(); }
  void SetCheminMonofichierPrecedent(StringView AChemin) override;
  String GetCheminMonofichierPrecedent() override { return FConfiguration->GetCheminMonofichierPrecedent(); }
  void RestaurerComptesExpediteurs(StringView AChemin) override;

  // ---- IGestionBEE
  IPtr<IServiceAuthentification> GetServiceAuthentification() override;
  IPtr<IServiceGestionBoiteEnvoiEMail> GetServiceGestionBoiteEnvoiEMail() override;
  IPtr<IServiceGestionBoiteEnvoiEMailAsync> GetServiceGestionBoiteEnvoiEMailAsync() override;
  IPtr<IServiceConsultationBEEAnterieureAsync> GetServiceConsultationBEEAnterieureAsync() override;
  IPtr<IContexteBEE> GetContexte() override;

  // ---- The steps
  // Writes the pending batch as the next batch file and commits the store.
  void EcrireCommandes(const std::vector<TypeCommandeSerialisee>& ACommandes);
  // The compaction proper: an archive of the base, then the image replacing
  // the image and the batches. The caller owns the store's transaction.
  void EnregistrerNetBase();
  // The compaction task's work: only after a write since the last one.
  void CompacterSiNecessaire();
  // The backup task's work: a copy of the store into the backup folder, when
  // one is set and the store is open.
  void SauvegarderMonoFichier();
  // The archive to start a new base from, or empty.
  [[nodiscard]] String ChercherNetBaseBEEIdeale();
  // The archives of earlier installations, sorted.
  [[nodiscard]] virtual std::vector<String> RecupererSauvegardesAnterieures();

  // ---- For tests and the controller's surveillance
  TNetBaseBBEE* GetNetBase() const { return FNetBase.Get(); }
  TMonoFichierTransactionnel* GetMonoFichier() const { return FMonoFichier.get(); }
  TTachePlanifiee& TacheCompactage() { return *FTacheCompactage; }
  TTachePlanifiee& TacheSauvegarde() { return *FTacheSauvegarde; }
  // The previous year's consultation, nil until Instancier.
  TConsultationBEEAnterieure* GetConsultation() const { return FConsultation.Get(); }
  [[nodiscard]] String GetCheminMonoFichier();
  // The previous year's store, empty when its folder is not set.
  [[nodiscard]] String GetCheminMonoFichierPrecedent();
  const std::vector<std::string>& Appels() const { return FAppels.Appels(); }
  TJournalAppels& JournalAppels() { return FAppels; }

 private:
  struct TypeCandidat {
    String Nom;
    String Chemin;
    String Identifiant;
  };

  void OuvrirMonoFichier(const String& AArchive);
  void OuvrirStockage();
  void FermerNetBase();
  [[nodiscard]] std::vector<uint8_t> ImageNetBase();
  // The services, the writer on and the base told it is loaded, once.
  void CompleterBase();
  void CreerBaseVide();
  // The loaded base stored as the store's image, its version set, then the
  // tasks scheduled; a failure rolls the store back.
  void EnregistrerBaseChargee();
  void PlanifierTaches();
  void EcrireArchive(const std::vector<uint8_t>& AImage);
  void PurgerArchives();
  void MettreDeCoteBase();
  void RestaurerDepuisArchives();
  void LireArchive(const String& AChemin);
  void InitialiserComptesExpediteurs(const String& AChemin);
  [[nodiscard]] std::vector<uint8_t> LireFichierBorne(const String& AChemin);
  [[nodiscard]] String Horodatage();
  [[nodiscard]] TDateTime Maintenant() const;
  void Journaliser(int32_t ANiveau, StringView AMessage);
  void JournaliserException(const std::exception& AException, StringView AOrigine);
  void VerifierBaseExiste();
  template <class I>
  IPtr<I> ServiceDeLaBase();

  IPtr<IInformationApplication> FInformation;
  IPtr<IAdminJournalEvenement> FJournal;
  IPtr<IJournalException> FJournalException;
  IPtr<IGestionDeconnexions> FGestionDeconnexions;
  IPtr<IConfigurationGestionBaseBBEE> FConfiguration;
  IPtr<IDossierSpecial> FDossierSpecial;
  TOptions FOptions;
  IPtr<TInstanciateurBaseBBEE> FInstanciateur;
  IPtr<IJournalisationBEE> FJournalBEE;
  IPtr<TNetBaseBBEE> FNetBase;
  IPtr<IGestionUtilisateurConnecteBBEE> FConnecte;
  IPtr<TConsultationBEEAnterieure> FConsultation;
  std::unique_ptr<TMonoFichierTransactionnel> FMonoFichier;
  IPtr<TTacheCompactageCommandes> FTacheCompactage;
  IPtr<TTacheSauvegardeMonoFichier> FTacheSauvegarde;
  std::vector<TypeCommandeSerialisee> FCommandesEnAttente;
  bool FModifiee = false;
  bool FBaseCompletee = false;
  // The bytes of the image last read or written: the next image's stream
  // starts about that large instead of growing to it, copied at each step.
  int64_t FTailleImage = 0;
  TJournalAppels FAppels{"BaseBBEE"};
};

}  // namespace ql
