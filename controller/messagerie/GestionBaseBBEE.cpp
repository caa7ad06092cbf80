/*
 * Keeps the sent-mail base in memory and persists it in a transactional single-file store, as one
 * full image plus numbered batches of commands. Instancier creates the NetBase and its extensions,
 * then LireBase loads the store into it, falling back on the archives and finally on an empty
 * base. New changes reach EcrireCommandes, which commits them as a batch; EnregistrerNetBase later
 * folds the batches into a new image, at opening or from the compaction task, and writes an
 * archive of it. The NetBase points to FMonoFichier, so closing drops the NetBase before the
 * store.
 */
#include "controller/messagerie/GestionBaseBBEE.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <system_error>
#include <utility>

#include "controller/journaux/JournalisationBEE.h"
#include "controller/messagerie/bbee/GestionJetonsLoginBBEE.h"
#include "controller/messagerie/bbee/GestionUtilisateurConnecteBBEE.h"
#include "controller/messagerie/bbee/ServicesEnregistrementsBBEE.h"
#include "data/fichiers/CreationNetBase.h"
#include "data/fichiers/OuvertureNetBase.h"
#include "data/format/FichierReseau.h"
#include "data/format/I_ListeNetFormatterClass.h"
#include "framework/chiffrement/I_ChiffreurBase.h"
#include "framework/base/Exception.h"
#include "framework/base/Flux.h"
#include "framework/base/Format.h"
#include "framework/configuration/XMLUtils.h"
#include "framework/serialisation/resultats/Resultat.h"
#include "framework/systeme/QLPath.h"
#include "framework/valeurs/FormatDateHeure.h"
#include "framework/valeurs/Horodatage.h"
#include "platform/fichiers/Fichier.h"
#include "platform/fichiers/OperationsDossiers.h"

namespace ql {

namespace {

constexpr int32_t kNiveauInformation = 0;
constexpr int32_t kNiveauAvertissement = 1;
constexpr int32_t kNiveauErreur = 2;
constexpr char16_t kExtensionArchive[] = u".archbee";
constexpr char16_t kExtensionConfiguration[] = u".xcfg";

std::string Natif(const String& AChemin) { return StringVersUtf8(AChemin); }

// A path that cannot be examined counts as absent, because the error code is ignored.
bool FichierExiste(const String& AChemin) {
  std::error_code erreur;
  return std::filesystem::is_regular_file(Natif(AChemin), erreur);
}

// The size test comes first because the subtraction is unsigned and would wrap for a text shorter
// than the ending.
bool FinitPar(StringView ATexte, StringView AFin) {
  return ATexte.size() >= AFin.size() && ATexte.substr(ATexte.size() - AFin.size()) == AFin;
}

// The "*.archbee" files of one folder (not its sub-folders), sorted by path.
std::vector<String> ArchivesDuDossier(const String& ADossier) {
  std::vector<String> archives;
  if (ADossier.empty() || !platform::EstDossier(Natif(ADossier))) return archives;
  for (const platform::TEntreeDossier& entree : platform::ListerDossier(Natif(ADossier))) {
    const String nom = Utf8VersString(entree.Nom);
    if (!entree.EstDossier && !entree.EstSpecial && FinitPar(nom, kExtensionArchive))
      archives.push_back(TPath::Make(ADossier, nom));
  }
  // Callers rely on this order: PurgerArchives removes from the front, RestaurerDepuisArchives
  // tries from the back, and both take the last path for the newest.
  std::sort(archives.begin(), archives.end());
  return archives;
}

// The regular files below ARacine whose name ends with one of AExtensions,
// the walk bounded in depth and in entries seen; links are not followed.
void ParcourirBorne(const std::filesystem::path& ARacine, const std::vector<String>& AExtensions,
                    std::vector<String>& AFichiers) {
  std::error_code erreur;
  if (!std::filesystem::is_directory(ARacine, erreur)) return;
  std::filesystem::recursive_directory_iterator i(ARacine, std::filesystem::directory_options::skip_permission_denied,
                                                  erreur);
  size_t vus = 0;
  for (; !erreur && i != std::filesystem::recursive_directory_iterator(); i.increment(erreur)) {
    // Counts every entry met, folders and unwanted files included, so a huge tree ends the walk
    // early with what was found so far.
    if (++vus > kNombreMaxEntreesRechercheBBEE) break;
    // Entries at the maximum depth are still examined; only the descent below them is cut.
    if (i.depth() >= kProfondeurMaxRechercheBBEE) i.disable_recursion_pending();
    if (i->is_symlink(erreur) || !i->is_regular_file(erreur)) continue;
    const String nom = Utf8VersString(i->path().filename().string());
    for (const String& extension : AExtensions)
      if (FinitPar(nom, extension)) AFichiers.push_back(Utf8VersString(i->path().string()));
  }
}

// Compares whole path elements, without touching the disk. With the folder /d/v2, /d/v2/a gives
// "a" and is inside, while /d/v20/a gives "../v20/a" and is not, though a plain prefix test would
// accept it. The folder itself gives "." and counts as inside; an empty folder contains nothing.
bool SousDossier(const String& AChemin, const String& ADossier) {
  if (ADossier.empty()) return false;
  const std::filesystem::path relatif =
      std::filesystem::path(Natif(AChemin)).lexically_normal().lexically_relative(
          std::filesystem::path(Natif(ADossier)).lexically_normal());
  return !relatif.empty() && *relatif.begin() != "..";
}

// A null result counts as success. An error becomes an exception that carries its complete text,
// which is how failures of the base's services reach the rollback code of the callers.
void LeverSiErreur(const IPtr<IResultat>& AResultat) {
  if (AResultat && AResultat->EstErreur()) throw Exception(TexteResultatComplet(AResultat, true, u" ; "));
}

TFichierNetBase& FichierDe(TNetBase& ANetBase) {
  auto* fichier = dynamic_cast<TFichierNetBase*>(ANetBase.GetFichier().Get());
  if (fichier == nullptr) throw Exception(u"TGestionBaseBBEE : base sans fichier");
  return *fichier;
}

// Holds a write prohibition of the store for a scope.
class TInterdictionEcriture {
 public:
  explicit TInterdictionEcriture(TMonoFichierTransactionnel& AMonoFichier) : FMonoFichier(AMonoFichier) {
    static_cast<void>(FMonoFichier.InterdireEcriture(true));
  }
  ~TInterdictionEcriture() { FMonoFichier.AutoriserEcriture(); }
  TInterdictionEcriture(const TInterdictionEcriture&) = delete;
  TInterdictionEcriture& operator=(const TInterdictionEcriture&) = delete;

 private:
  TMonoFichierTransactionnel& FMonoFichier;
};

// Frees a scratch NetBase the way the manager frees its own.
void LibererNetBase(TNetBaseBBEE& ANetBase) {
  ANetBase.GetInterlocuteur()->GetServices()->Vider();
  ANetBase.SetTransactionCourante(nullptr);
  ANetBase.SetMonoFichier(nullptr);
}

}  // namespace

// ---- Companions

void TEcrivainDirectCommandesModificationsBEEE::EcrireCommandes(const std::vector<TypeCommandeSerialisee>& ACommandes) {
  FGestion.EcrireCommandes(ACommandes);
}

// Saves the current token and load state before replacing the token, for Restaurer to put back.
// There is room for one saved state: a second Activer without a Restaurer between them would
// overwrite the first.
void TContexteBEE::Activer(TypeJetonLoginBBEE AJeton) {
  FConnecte->GetEtat(FJeton, FChargee);
  FConnecte->SetJeton(AJeton);
}

void TContexteBEE::Restaurer() { FConnecte->SetEtat(FJeton, FChargee); }

void TTacheCompactageCommandes::ExecuterTache() { FGestion.CompacterSiNecessaire(); }

void TTacheSauvegardeMonoFichier::ExecuterTache() { FGestion.SauvegarderMonoFichier(); }

// ---- Construction

TGestionBaseBBEE::TGestionBaseBBEE(IPtr<IInformationApplication> AInformation, IPtr<IAdminJournalEvenement> AJournal,
                                   IPtr<IJournalException> AJournalException,
                                   IPtr<IGestionDeconnexions> AGestionDeconnexions,
                                   IPtr<IConfigurationGestionBaseBBEE> AConfiguration,
                                   IPtr<IDossierSpecial> ADossierSpecial, uint32_t AValeurInvocateurs,
                                   TOptions AOptions)
    : TImplemente(true),
      FInformation(std::move(AInformation)),
      FJournal(std::move(AJournal)),
      FJournalException(std::move(AJournalException)),
      FGestionDeconnexions(std::move(AGestionDeconnexions)),
      FConfiguration(std::move(AConfiguration)),
      FDossierSpecial(std::move(ADossierSpecial)),
      FOptions(std::move(AOptions)),
      FInstanciateur(
          Creer<TInstanciateurBaseBBEE>(FInformation, AValeurInvocateurs, FOptions.FournisseurInterlocuteur)),
      FJournalBEE(FOptions.JournalBEE),
      FTacheCompactage(Creer<TTacheCompactageCommandes>(*this, FOptions.Horloge)),
      FTacheSauvegarde(Creer<TTacheSauvegardeMonoFichier>(*this, FOptions.Horloge)) {
  // A journal given in the options wins. Without one and without a special folder provider
  // FJournalBEE stays null, which Instancier tests before registering it.
  if (!FJournalBEE && FDossierSpecial)
    FJournalBEE = Creer<TJournalisationBEE>(TPath::Make(FDossierSpecial->GetDossierDonnees(), u"Journaux"));
}

// The tasks hold a reference to this object, so they stop first. The NetBase is then unlinked from
// the store before the store is destroyed.
TGestionBaseBBEE::~TGestionBaseBBEE() {
  FTacheCompactage->SetActif(false);
  FTacheSauvegarde->SetActif(false);
  FermerNetBase();
  FMonoFichier.reset();
}

TDateTime TGestionBaseBBEE::Maintenant() const {
  return FOptions.Horloge ? FOptions.Horloge() : HorodatageUtcMsEnDateTime(GetHorodatageUtcMs(), false);
}

String TGestionBaseBBEE::GetCheminMonoFichier() { return TPath::Make(FConfiguration->GetCheminBase(), kNomMonoFichierBBEE); }

// An empty result means that no previous installation is configured; TConsultationBEEAnterieure
// then finds nothing to consult. Joining the file name to an empty folder would instead give a
// relative path that might exist.
String TGestionBaseBBEE::GetCheminMonoFichierPrecedent() {
  const String dossier = FConfiguration->GetCheminMonofichierPrecedent();
  return dossier.empty() ? String() : TPath::Make(dossier, kNomMonoFichierBBEE);
}

void TGestionBaseBBEE::Journaliser(int32_t ANiveau, StringView AMessage) {
  if (FJournal) FJournal->AjouterEvenement({String(kCategorieJournalHistorique)}, ANiveau, AMessage);
}

void TGestionBaseBBEE::JournaliserException(const std::exception& AException, StringView AOrigine) {
  if (FJournalException) FJournalException->JournaliserException(AException, AOrigine);
}

// ---- Life of the base

void TGestionBaseBBEE::Instancier() {
  FAppels.Noter("Instancier");
  FermerNetBase();
  TBaseXi* base = nullptr;
  IPtr<TNetBase> netBase;
  FInstanciateur->InstancierBase(0, base, netBase);
  FNetBase = IPtr<TNetBaseBBEE>(dynamic_cast<TNetBaseBBEE*>(netBase.Get()));
  if (!FNetBase) throw Exception(u"TGestionBaseBBEE : base d'un autre genre");
  // Every batch of commands comes to EcrireCommandes from now on.
  FNetBase->SetEcrivainDirect(Creer<TEcrivainDirectCommandesModificationsBEEE>(*this), nullptr);
  FNetBase->SetEcritureCommandesActive(true);
  TDictionnaireExtensions& extensions = FNetBase->GetBaseBBEE()->GetDictionnaireExtensions();
  const IPtr<TGestionJetonsLoginBBEE> jetons = Creer<TGestionJetonsLoginBBEE>(FGestionDeconnexions);
  extensions.AjouterExtension(IGestionJetonsLoginBBEE::IID, jetons);
  // The lambda keeps a plain pointer to the NetBase, valid only while that one lives;
  // FermerNetBase accordingly lets go of FConnecte before FNetBase.
  TNetBaseBBEE* courante = FNetBase.Get();
  FConnecte = Creer<TGestionUtilisateurConnecteBBEE>(FNetBase->GetBaseBBEE(), jetons,
                                                     [courante] { return courante->GetInterlocuteur()->GetIdAppelant(); });
  extensions.AjouterExtension(IGestionUtilisateurConnecteBBEE::IID, FConnecte);
  // Shares the instantiator, the tokens and the connected sender of this base, so it has to be
  // built after them and rebuilt with each new NetBase.
  FConsultation = Creer<TConsultationBEEAnterieure>(FInstanciateur, FConnecte, jetons, FJournalBEE,
                                                    GetCheminMonoFichierPrecedent(), FOptions.Horloge,
                                                    FOptions.OptionsMonoFichier);
  extensions.AjouterExtension(IConsultationBEEAnterieure::IID, FConsultation);
  if (FJournalBEE) extensions.AjouterExtension(IJournalisationBEE::IID, FJournalBEE);
  // A store may already be open here: RestaurerDepuisArchives replaces the NetBase after an
  // unreadable archive while keeping the same store.
  if (FMonoFichier) FNetBase->SetMonoFichier(FMonoFichier.get());
}

// Leaves FMonoFichier open, which lets RestaurerDepuisArchives swap the NetBase alone. Callers
// that want the store closed too reset it afterwards, never before, since the NetBase points to it
// until LibererNetBase.
void TGestionBaseBBEE::FermerNetBase() {
  if (!FNetBase) return;
  // The previous year's base shares this one's connected sender: it goes first.
  if (FConsultation) {
    FConsultation->TacheFermeture().SetActif(false);
    FConsultation->Fermer();
    FConsultation = nullptr;
  }
  // Unlinked from the publication interlocutor: remote applications lose it.
  FInstanciateur->PublierBase(nullptr, true);
  LibererNetBase(*FNetBase);
  FNetBase->SetEcrivainDirect(nullptr, nullptr);
  FConnecte = nullptr;
  FNetBase = nullptr;
  // The next NetBase has to go through CompleterBase again, and commands still pending belonged to
  // the one just dropped.
  FBaseCompletee = false;
  FCommandesEnAttente.clear();
}

// No compaction takes place here. The batches were committed as they came, and the next opening
// reads them after the image.
void TGestionBaseBBEE::Fermer() {
  FAppels.Noter("Fermer");
  FTacheCompactage->SetActif(false);
  FTacheSauvegarde->SetActif(false);
  FermerNetBase();
  FMonoFichier.reset();
}

void TGestionBaseBBEE::ForcerRelecture() {
  Fermer();
  Instancier();
  LireBase();
}

// Throws only when Instancier was not called. Read failures are logged instead, and if the
// archives fail as well the object is left without NetBase or store, so LaBaseEstChargee returns
// false.
void TGestionBaseBBEE::LireBase() {
  FAppels.Noter("LireBase");
  if (!FNetBase) throw Exception(ChargerChaineRessource(GestionBaseBBEE_RS_InstancierAvant));
  // What a failed read left in memory goes with the store.
  const auto abandonner = [this](const std::exception& AErreur) {
    // The tasks stop before the NetBase and store they work on disappear. Closing the store also
    // comes before MettreDeCoteBase renames its file.
    FTacheCompactage->SetActif(false);
    FTacheSauvegarde->SetActif(false);
    FermerNetBase();
    FMonoFichier.reset();
    Journaliser(kNiveauErreur, Format(GestionBaseBBEE_RS_ErreurLecture_SS, GetCheminMonoFichier(),
                                      Utf8VersString(AErreur.what())));
    JournaliserException(AErreur, u"TGestionBaseBBEE.LireBase cf journal opération");
  };
  try {
    OuvrirMonoFichier({});
    return;
  } catch (const std::exception& e) {
    abandonner(e);
  }
  try {
    // The failed store is kept under another name rather than overwritten, then a new NetBase is
    // needed because abandonner dropped the first.
    MettreDeCoteBase();
    Instancier();
    RestaurerDepuisArchives();
  } catch (const std::exception& e) {
    abandonner(e);
  }
}

void TGestionBaseBBEE::OuvrirStockage() {
  FMonoFichier = std::make_unique<TMonoFichierTransactionnel>(mftAutonome, "", Natif(GetCheminMonoFichier()), 0,
                                                              FOptions.OptionsMonoFichier);
  FNetBase->SetMonoFichier(FMonoFichier.get());
}

// Loads the store, or gives it a first content when it has no image: the sender accounts of
// AArchive, or of an archive found by ChercherNetBaseBEEIdeale, or else an empty base. The search
// is made only when the store file is absent and no archive was given. Exceptions go to the caller
// after a rollback.
void TGestionBaseBBEE::OuvrirMonoFichier(const String& AArchive) {
  String archive = AArchive;
  if (!FichierExiste(GetCheminMonoFichier())) {
    Journaliser(kNiveauInformation, ChargerChaineRessource(GestionBaseBBEE_RS_MonoFichierVide));
    if (archive.empty()) archive = ChercherNetBaseBEEIdeale();
  }
  OuvrirStockage();
  TMonoFichierTransactionnel& stockage = *FMonoFichier;
  TInterdictionEcriture interdiction(stockage);
  try {
    // A new store receives its version in the same way an existing one must show it. A missing or
    // different version throws, which makes LireBase set the store aside and turn to the archives.
    if (stockage.EstVide()) {
      stockage.EcrireValeur<int32_t>(kCheminVersionBBEE, kVersionBBEE, false);
    } else {
      int32_t version = 0;
      if (!stockage.TryLireValeur<int32_t>(kCheminVersionBBEE, version, false) || version != kVersionBBEE)
        throw Exception(ChargerChaineRessource(GestionBaseBBEE_RS_VersionIncorrecte));
    }
    std::vector<uint8_t> contenu;
    bool avecCommandes = false;
    if (LireContenuMonoFichierBBEE(*FMonoFichier, contenu, avecCommandes)) {
      FTailleImage = static_cast<int64_t>(contenu.size());
      // The compaction below copies the records the batches left unchanged;
      // they are forgotten after it, so that the base holds no copy of its
      // image meanwhile.
      ChargerNetBaseBBEE(*FNetBase, contenu, avecCommandes);
      // A destructor does the forgetting so that it also happens when CompleterBase throws. The
      // object lives until the end of this block, hence beyond EnregistrerNetBase.
      struct TOubliEnregistrements {
        TNetBaseBBEE& NetBase;
        ~TOubliEnregistrements() { NetBase.ConserverEnregistrementsEcrits(false); }
      } oubli{*FNetBase};
      CompleterBase();
      // Two reasons to rewrite the image at once: batches to fold into it, or an image written in
      // another version than the current one.
      if (avecCommandes || FNetBase->GetVersionFichierLu() != FNetBase->GetVersionCourante()) {
        // A load is never undone by a failed compaction: the batches stay
        // and are read again next time, nothing of the attempt kept.
        try {
          EnregistrerNetBase();
        } catch (const std::exception&) {
          stockage.Rollback();
        }
      }
    } else {
      if (!archive.empty()) {
        // Commits the version on its own, so that a later rollback returns to a store holding a
        // version and no image.
        stockage.Commit();
        InitialiserComptesExpediteurs(archive);
      } else {
        CreerBaseVide();
      }
      // Without its image the store could not be read back: a failure here
      // fails the opening.
      EnregistrerNetBase();
    }
    stockage.Commit();
    PlanifierTaches();
  } catch (...) {
    stockage.Rollback();
    throw;
  }
}

// Rebuilds one continuous stream, the image followed by the batches in number order, as
// ChargerNetBaseBBEE expects. False means neither image nor batches, that is a store still to be
// filled; batches alone throw.
bool LireContenuMonoFichierBBEE(TMonoFichierTransactionnel& AStockage, std::vector<uint8_t>& AContenu,
                                bool& AAvecCommandes) {
  AAvecCommandes = false;
  const int32_t nombre = CompterCommandesBBEE(AStockage, nullptr);
  if (!AStockage.TryLireValeur<TBytesSfv>(kCheminImageBBEE, AContenu, false)) {
    // Batches without the image they apply to: not a store of ours.
    if (nombre > 0) throw Exception(ChargerChaineRessource(GestionBaseBBEE_RS_VersionIncorrecte));
    return false;
  }
  // The batches read first, so that the image grows once to take them all
  // rather than being copied as each is appended.
  std::vector<TBytesSfv> lots;
  lots.reserve(static_cast<size_t>(nombre));
  // The final size is summed before anything is appended: an image of 1000 bytes with batches of
  // 40 and 60 reserves 1100 once.
  size_t taille = AContenu.size();
  // Numbers run from 1 without a gap, because EcrireCommandes names a batch after the count plus
  // one and compaction deletes the whole folder. Three batches are thus read as 00000001 to
  // 00000003. The buffer holds eight digits and the terminator.
  for (int32_t numero = 1; numero <= nombre; ++numero) {
    char nom[9];
    std::snprintf(nom, sizeof nom, "%08X", static_cast<unsigned>(numero));
    lots.push_back(AStockage.LireValeur<TBytesSfv>(String(kCheminCommandesBBEE) + u"/" + Utf8VersString(nom), false));
    taille += lots.back().size();
  }
  AContenu.reserve(taille);
  for (const TBytesSfv& lot : lots) AContenu.insert(AContenu.end(), lot.begin(), lot.end());
  AAvecCommandes = nombre > 0;
  return true;
}

// A missing folder means no batches, as after a compaction. The sizes need one look-up per batch,
// so they are summed only for a caller that passes ATaille.
int32_t CompterCommandesBBEE(TMonoFichierTransactionnel& AStockage, int64_t* ATaille) {
  if (ATaille != nullptr) *ATaille = 0;
  TypeInfoFichierSfv info;
  if (!AStockage.TryGetInfoFichier(kCheminCommandesBBEE, info, false)) return 0;
  if (ATaille != nullptr) {
    for (const String& nom : info.NomsElements) {
      TypeInfoFichierSfv lot;
      if (AStockage.TryGetInfoFichier(String(kCheminCommandesBBEE) + u"/" + nom, lot, false))
        *ATaille += lot.InfoValeur.TailleContenu;
    }
  }
  return static_cast<int32_t>(info.NomsElements.size());
}

// Loads an image, with or without batches appended, into a NetBase just instantiated. A throw may
// leave it partly filled, so the callers that go on afterwards drop it and take another, as
// RestaurerDepuisArchives does.
void ChargerNetBaseBBEE(TNetBaseBBEE& ANetBase, const std::vector<uint8_t>& AImage, bool AConserverEnregistrements) {
  TFluxLectureOctets flux(AImage);
  const IPtr<TFichierReseau> formateur = TFichierReseau::CreateSurFlux(&flux, false);
  // The header first, as for a file: its version makes the data items the
  // image's blocks are read into.
  ANetBase.SetIdentifiant(String());
  ANetBase.SetDrapeauxEntete(0);
  TypeResultatVerificationEntete entete;
  const IPtr<IListeNetFormatterClass> liste = ANetBase.GetPersonnalisation()->GetListeNetFormatterClass();
  // Without a formatter list no header can be verified, so the code is set to invalid and goes
  // through the same control as a bad header.
  const int32_t code = liste ? liste->VerifierEnteteFormatter(0, *formateur, kExtensionFichierBaseBBEE, entete)
                             : kEnteteNetBaseInvalide;
  ControlerEnteteNetBase(ANetBase, code, entete.VersionDonnees);
  if (const IPtr<IChiffreurBase>& chiffreur = ANetBase.GetChiffreurBase(); chiffreur && entete.GestionSecret)
    chiffreur->SetGestionSecret(entete.GestionSecret);
  ANetBase.SetOctetFormatEntete(entete.CodeProduit);
  ANetBase.SetVersionDonnees(entete.VersionDonnees, true);
  // The tables exist from the version on.
  if (AConserverEnregistrements) ANetBase.ConserverEnregistrementsEcrits(true);
  LeverSiErreur(LireNetBase(ANetBase, FichierDe(ANetBase), IPtr<IFormatter>(formateur), 0, nullptr));
}

std::vector<uint8_t> TGestionBaseBBEE::ImageNetBase() {
  TMemoryStream flux;
  // An eighth more than the last image, room for what the base gained.
  flux.AjusterCapacite(FTailleImage + FTailleImage / 8);
  {
    const IPtr<TFichierReseau> formateur = TFichierReseau::CreateSurFlux(&flux, false);
    LeverSiErreur(FichierDe(*FNetBase).EcrireBase(formateur.Get(), 0, 0, 0, false));
  }
  FTailleImage = flux.GetSize();
  return flux.Bytes();
}

// Runs once per NetBase: several loading paths come through here, and FermerNetBase resets the
// flag.
void TGestionBaseBBEE::CompleterBase() {
  if (FBaseCompletee) return;
  FInstanciateur->CompleterBase(*FNetBase);
  FBaseCompletee = true;
}

void TGestionBaseBBEE::CreerBaseVide() {
  InitialiserNouvelleBase(*FNetBase, {}, true, false);
  CompleterBase();
}

// Called once the content is committed, both at opening and after a restoration, so the tasks find
// a store with an image.
void TGestionBaseBBEE::PlanifierTaches() {
  FConfiguration->ConfigurerTacheCompactage(*FTacheCompactage);
  FConfiguration->ConfigurerTacheSauvegarde(*FTacheSauvegarde);
}

// ---- Commands and compaction

void TGestionBaseBBEE::EcrireCommandes(const std::vector<TypeCommandeSerialisee>& ACommandes) {
  if (!FMonoFichier) throw Exception(ChargerChaineRessource(GestionBEE_RS_BaseInaccessible));
  // Set before the write, so a failed batch may leave it true; the cost is one compaction with
  // nothing new to fold.
  FModifiee = true;
  FCommandesEnAttente.insert(FCommandesEnAttente.end(), ACommandes.begin(), ACommandes.end());
  try {
    char nom[9];
    // The name continues the count: with ten batches stored, the next is 0000000B.
    std::snprintf(nom, sizeof nom, "%08X", static_cast<unsigned>(CompterCommandesBBEE(*FMonoFichier, nullptr) + 1));
    TBytesSfv contenu;
    // Only commands marked for writing to the file enter the batch; the others are dropped with
    // the list after the commit. The bytes are joined in order, as they will be replayed on top of
    // the image.
    for (const TypeCommandeSerialisee& commande : FCommandesEnAttente)
      if (commande.Actions.Contient(ACS_EcritureDansFichier))
        contenu.insert(contenu.end(), commande.Flux.begin(), commande.Flux.end());
    FMonoFichier->EcrireValeur<TBytesSfv>(String(kCheminCommandesBBEE) + u"/" + Utf8VersString(nom), contenu, false);
    FMonoFichier->Commit();
  } catch (...) {
    // The NetBase rolls these commands back: none may reach a later batch.
    FCommandesEnAttente.clear();
    throw;
  }
  FCommandesEnAttente.clear();
}

// Replaces image and batches in the open store, without committing: the caller commits or rolls
// back. Both changes must fall in the same commit, otherwise the next load would apply to the new
// image batches that it already contains.
void TGestionBaseBBEE::EnregistrerNetBase() {
  try {
    std::vector<uint8_t> image = ImageNetBase();
    PurgerArchives();
    // The archive is written before the store is touched, so a failure there leaves the image and
    // batches as they were. It also has to come before the image is moved into the store.
    EcrireArchive(image);
    FMonoFichier->EcrireValeur(kCheminImageBBEE, std::move(image), false);
    TypeInfoFichierSfv info;
    if (FMonoFichier->TryGetInfoFichier(kCheminCommandesBBEE, info, false))
      FMonoFichier->SupprimerFichier(kCheminCommandesBBEE);
  } catch (const std::exception& e) {
    Journaliser(kNiveauErreur,
                Format(GestionBaseBBEE_RS_ErreurEcriture_SS, GetCheminMonoFichier(), Utf8VersString(e.what())));
    JournaliserException(e, u"TGestionBaseBBEE.EnregistrerNetBase cf journal opération");
    // Logged here, yet passed on: each caller decides what to do, such as Rollback or, for
    // LireBase, giving up the store.
    throw;
  }
}

// Does nothing without a change since the last compaction or without an open base. After a failure
// FModifiee stays true, so the next run of the task tries again.
void TGestionBaseBBEE::CompacterSiNecessaire() {
  if (!FModifiee || !FMonoFichier || !FNetBase) return;
  TInterdictionEcriture interdiction(*FMonoFichier);
  try {
    EnregistrerNetBase();
  } catch (...) {
    FMonoFichier->Rollback();
    throw;
  }
  FMonoFichier->Commit();
  FCommandesEnAttente.clear();
  FModifiee = false;
}

// As the task's work, returns quietly when there is no store or no backup folder.
// LancerSauvegardeMonoFichierManuelle tests the same two conditions beforehand and throws, so that
// a user learns why nothing would be saved.
void TGestionBaseBBEE::SauvegarderMonoFichier() {
  const String dossier = FConfiguration->GetCheminSauvegardeMonoFichier();
  if (!FMonoFichier || dossier.empty()) return;
  platform::CreerDossierEtParents(Natif(dossier));
  // Every commit in the copy, the one the persistence thread has not yet
  // written to the main file included.
  FMonoFichier->Sauvegarder(Natif(TPath::Make(dossier, kNomMonoFichierBBEE)), false, true);
}

void TGestionBaseBBEE::LancerSauvegardeMonoFichierManuelle() {
  if (!FMonoFichier) throw Exception(ChargerChaineRessource(GestionBaseBBEE_RS_MonoFichierNonCharge));
  if (FConfiguration->GetCheminSauvegardeMonoFichier().empty())
    throw Exception(ChargerChaineRessource(GestionBaseBBEE_RS_CheminSauvegardeNonConfigure));
  SauvegarderMonoFichier();
}

// The configuration is changed first, then applied to the existing task, which takes the new
// period and offset without reopening the base.
void TGestionBaseBBEE::ConfigurerCompactage(int32_t APeriode, int32_t ADecalage) {
  FConfiguration->SetTacheCompactage(APeriode, ADecalage);
  FConfiguration->ConfigurerTacheCompactage(*FTacheCompactage);
}

void TGestionBaseBBEE::ConfigurerSauvegardeMonoFichier(int32_t ADecalage) {
  FConfiguration->SetDecalageEnMinutes(ADecalage);
  FConfiguration->ConfigurerTacheSauvegarde(*FTacheSauvegarde);
}

void TGestionBaseBBEE::SetCheminMonofichierPrecedent(StringView AChemin) {
  FConfiguration->SetCheminMonofichierPrecedent(AChemin);
  // SetFichier closes a previous store still open, so the next query reads from the new path.
  if (FConsultation) FConsultation->SetFichier(GetCheminMonoFichierPrecedent());
}

// ---- State

bool TGestionBaseBBEE::LaBaseEstChargee() { return FMonoFichier && FNetBase && FNetBase->EstChargee(); }

// False also when there is no NetBase, so a false answer does not prove that there is mail or a
// sender.
bool TGestionBaseBBEE::EstVide() { return FNetBase && FNetBase->GetBaseBBEE()->EstVide(); }

// An empty string means that no base is loaded. The write prohibition lasts for the whole method,
// so the number and size of the batches and the block count describe the same state of the store.
String TGestionBaseBBEE::GetStatistiques() {
  if (!LaBaseEstChargee()) return {};
  TInterdictionEcriture interdiction(*FMonoFichier);
  TBaseXiBBEE& base = *FNetBase->GetBaseBBEE();
  int64_t taille = 0;
  const int32_t commandes = CompterCommandesBBEE(*FMonoFichier, &taille);
  const TDocumentDOM document = TXMLUtils::NouveauDocumentAvecRacine(u"BaseBBEE");
  const TNoeudDOM racine = document->ElementRacine();
  TXMLUtils::AjouterNoeudInt(racine, u"NombreExpediteurs", base.Expediteurs().GetNbArticles());
  TXMLUtils::AjouterNoeudInt(racine, u"NombreDestinataires", base.Destinataires().GetNbArticles());
  TXMLUtils::AjouterNoeudInt(racine, u"NombreEmails", base.Emails().GetNbArticles());
  TXMLUtils::AjouterNoeudInt(racine, u"NombreCommandes", commandes);
  TXMLUtils::AjouterNoeudInt64(racine, u"TailleCommandes", taille);
  TXMLUtils::AjouterNoeudInt(racine, u"NombreBlocs", FMonoFichier->GetNbBlocs());
  return TXMLUtils::DocumentEnChaine(document, false);
}

int32_t TGestionBaseBBEE::VerifierEmpreintes() {
  if (!FMonoFichier) throw Exception(ChargerChaineRessource(GestionBEE_RS_BaseInaccessible));
  TInterdictionEcriture interdiction(*FMonoFichier);
  return FMonoFichier->VerifierEmpreintes();
}

int32_t TGestionBaseBBEE::GetEtatPersistance() {
  if (!FMonoFichier) throw Exception(ChargerChaineRessource(GestionBEE_RS_BaseInaccessible));
  return FMonoFichier->GetEtatPersistance();
}

// ---- IGestionBEE

void TGestionBaseBBEE::VerifierBaseExiste() {
  if (!FNetBase) throw Exception(ChargerChaineRessource(GestionBEE_RS_BaseInaccessible));
}

// Two different failures: no NetBase throws through VerifierBaseExiste, while a base that does not
// offer the service gives null, which the getters below pass on.
template <class I>
IPtr<I> TGestionBaseBBEE::ServiceDeLaBase() {
  VerifierBaseExiste();
  IPtr<IInterface> service;
  if (!FNetBase->GetBaseBBEE()->TryGetService(I::IID, service)) return nullptr;
  return Interroger<I>(service);
}

IPtr<IServiceAuthentification> TGestionBaseBBEE::GetServiceAuthentification() {
  return ServiceDeLaBase<IServiceAuthentification>();
}
IPtr<IServiceGestionBoiteEnvoiEMail> TGestionBaseBBEE::GetServiceGestionBoiteEnvoiEMail() {
  return ServiceDeLaBase<IServiceGestionBoiteEnvoiEMail>();
}
IPtr<IServiceGestionBoiteEnvoiEMailAsync> TGestionBaseBBEE::GetServiceGestionBoiteEnvoiEMailAsync() {
  return ServiceDeLaBase<IServiceGestionBoiteEnvoiEMailAsync>();
}
IPtr<IServiceConsultationBEEAnterieureAsync> TGestionBaseBBEE::GetServiceConsultationBEEAnterieureAsync() {
  return ServiceDeLaBase<IServiceConsultationBEEAnterieureAsync>();
}

// Each call makes a new context over the shared FConnecte, so each has its own saved state. Unlike
// the service getters, it returns null instead of throwing when there is no base.
IPtr<IContexteBEE> TGestionBaseBBEE::GetContexte() {
  if (!FNetBase || !FConnecte) return nullptr;
  return Creer<TContexteBEE>(FConnecte);
}

// ---- Archives

String TGestionBaseBBEE::Horodatage() {
  const TDateHeureDecomposee t = DecomposerDateHeure(Maintenant());
  return Format(GestionBaseBBEE_RS_Horodatage, t.Annee, t.Mois, t.Jour, t.Heure, t.Minute);
}

void TGestionBaseBBEE::PurgerArchives() {
  const String dossier = FConfiguration->GetCheminSauvegardes();
  if (dossier.empty()) return;
  const std::vector<String> archives = ArchivesDuDossier(dossier);
  if (archives.size() <= kNombreArchivesConserveesBBEE) return;
  // With two archives over the limit, indexes 0 and 1 go, the first in path order.
  // EnregistrerNetBase purges before it writes, so the folder can hold one more than the limit
  // afterwards.
  for (size_t i = 0; i < archives.size() - kNombreArchivesConserveesBBEE; ++i) {
    std::error_code erreur;
    std::filesystem::remove(Natif(archives[i]), erreur);  // one that stays is removed next time
  }
}

void TGestionBaseBBEE::EcrireArchive(const std::vector<uint8_t>& AImage) {
  const String dossier = FConfiguration->GetCheminSauvegardes();
  if (dossier.empty()) return;
  // The name goes down to the minute, so two compactions within the same minute write the same
  // archive, the second replacing the first. An empty folder setting turns archives off.
  const TDateHeureDecomposee t = DecomposerDateHeure(Maintenant());
  const String nom = Format(GestionBaseBBEE_RS_NomArchive, t.Annee, t.Mois, t.Jour, t.Heure, t.Minute);
  platform::CreerDossierEtParents(Natif(dossier));
  // Whole or not at all: a kill mid-write leaves the previous archive of
  // that minute, never a torn one. Read only to restore: past the page cache.
  platform::RemplacerFichier(Natif(TPath::Make(dossier, nom)), AImage.data(), static_cast<int64_t>(AImage.size()),
                             platform::TRelectureFichier::Rare);
}

// Renames the store and its companion files with one shared timestamp, so that they can be
// recognised as a set. Rename errors are ignored, and an unreadable folder ends the work after the
// main file.
void TGestionBaseBBEE::MettreDeCoteBase() {
  const String dossier = FConfiguration->GetCheminBase();
  const String horodatage = Horodatage();
  const String nomBase = kNomMonoFichierBBEE;
  std::error_code erreur;
  std::filesystem::rename(Natif(TPath::Make(dossier, nomBase)),
                          Natif(TPath::Make(dossier, Format(GestionBaseBBEE_RS_NomMisDeCote_S, horodatage))), erreur);
  std::vector<platform::TEntreeDossier> entrees;
  try {
    entrees = platform::ListerDossier(Natif(dossier));
  } catch (const std::exception&) {
    return;
  }
  const String prefixe = nomBase + u".";
  for (const platform::TEntreeDossier& entree : entrees) {
    const String nom = Utf8VersString(entree.Nom);
    // Keeps names made of the store's name, a dot and at least one more character, which leaves
    // out the store file itself.
    if (nom.size() <= prefixe.size() || nom.compare(0, prefixe.size(), prefixe) != 0) continue;
    // The part from the last dot is kept in the new name: for a store called emails.bee,
    // emails.bee.rec gives ".rec".
    const String extension = nom.substr(nom.rfind(u'.'));
    std::filesystem::rename(
        Natif(TPath::Make(dossier, nom)),
        Natif(TPath::Make(dossier, Format(GestionBaseBBEE_RS_NomCompagnonMisDeCote_SS, horodatage, extension))),
        erreur);
  }
}

std::vector<uint8_t> TGestionBaseBBEE::LireFichierBorne(const String& AChemin) {
  std::error_code erreur;
  const auto taille = std::filesystem::file_size(Natif(AChemin), erreur);
  if (erreur) throw Exception(Format(FichierNetBase_RS_OuvertureImpossible, AChemin));
  // The limit is checked before the buffer is allocated, so an oversized file costs no memory.
  if (taille > static_cast<uintmax_t>(kTailleMaxArchiveBBEE))
    throw Exception(Format(GestionBaseBBEE_RS_ArchiveTropGrande_S, AChemin));
  std::ifstream flux(Natif(AChemin), std::ios::binary);
  if (!flux) throw Exception(Format(FichierNetBase_RS_OuvertureImpossible, AChemin));
  std::vector<uint8_t> octets(static_cast<size_t>(taille));
  flux.read(reinterpret_cast<char*>(octets.data()), static_cast<std::streamsize>(octets.size()));
  // Catches a file that became shorter between the size query and the read; a partial image is
  // never returned.
  if (flux.gcount() != static_cast<std::streamsize>(octets.size()))
    throw Exception(Format(FichierNetBase_RS_ErreurLecture, AChemin));
  return octets;
}

// Tries the archives from last to first until one is loaded and saved in the new store, then falls
// back on an empty base. The caller must have called Instancier, and the old store must be closed
// and set aside.
void TGestionBaseBBEE::RestaurerDepuisArchives() {
  OuvrirStockage();
  TMonoFichierTransactionnel* stockage = FMonoFichier.get();
  TInterdictionEcriture interdiction(*stockage);
  bool lue = false;
  // The list is built once, before the loop, because saving a loaded archive purges the folder and
  // writes to it.
  for (const String& archive : [&] {
         std::vector<String> archives = ArchivesDuDossier(FConfiguration->GetCheminSauvegardes());
         std::reverse(archives.begin(), archives.end());
         return archives;
       }()) {
    try {
      LireArchive(archive);
      // Reached only after LireArchive has also committed the content, so a failure to save is
      // treated like an unreadable archive and leads to the next one.
      lue = true;
      break;
    } catch (const std::exception& e) {
      Journaliser(kNiveauErreur, Format(GestionBaseBBEE_RS_ErreurLectureArchive_SS, archive, Utf8VersString(e.what())));
      // The next one is read into a base of its own.
      FermerNetBase();
      Instancier();
    }
  }
  if (lue) return;
  try {
    CreerBaseVide();
  } catch (...) {
    stockage->Rollback();
    throw;
  }
  EnregistrerBaseChargee();
}

// Version and image go into one commit, so the store never holds a version from here without the
// image that belongs to it.
void TGestionBaseBBEE::EnregistrerBaseChargee() {
  try {
    FMonoFichier->EcrireValeur<int32_t>(kCheminVersionBBEE, kVersionBBEE, false);
    // A store without its image could not be read back: a failure here is
    // the opening's.
    EnregistrerNetBase();
    FMonoFichier->Commit();
    PlanifierTaches();
  } catch (...) {
    FMonoFichier->Rollback();
    throw;
  }
}

// Leaves a finished store behind: content loaded, base completed, image committed and tasks
// planned. Any failure throws, and the NetBase is then to be replaced.
void TGestionBaseBBEE::LireArchive(const String& AChemin) {
  Journaliser(kNiveauInformation, Format(GestionBaseBBEE_RS_LectureArchive_S, AChemin));
  const std::vector<uint8_t> image = LireFichierBorne(AChemin);
  ChargerNetBaseBBEE(*FNetBase, image);
  CompleterBase();
  EnregistrerBaseChargee();
}

// Loads a whole archive, then deletes the emails and recipients, so that the new base starts with
// the sender accounts. Nothing is stored here: OuvrirMonoFichier writes the image afterwards.
void TGestionBaseBBEE::InitialiserComptesExpediteurs(const String& AChemin) {
  Journaliser(kNiveauInformation, Format(GestionBaseBBEE_RS_InitialisationComptes_S, AChemin));
  ChargerNetBaseBBEE(*FNetBase, LireFichierBorne(AChemin));
  CompleterBase();
  // The deletions are not commands: the compaction that follows keeps what
  // remains.
  FNetBase->SetEcritureCommandesActive(false);
  try {
    TBaseXiBBEE& base = *FNetBase->GetBaseBBEE();
    if (base.Emails().GetNbArticles() > 0)
      LeverSiErreur(GetServiceBBEE<IServiceEmail>(base)->SupprimerTableau(base.Emails().GetNumerosArticles(),
                                                                         OOT_AnnulerSiErreur));
    if (base.Destinataires().GetNbArticles() > 0)
      LeverSiErreur(GetServiceBBEE<IServiceDestinataire>(base)->SupprimerTableau(
          base.Destinataires().GetNumerosArticles(), OOT_AnnulerSiErreur));
  } catch (...) {
    FNetBase->SetEcritureCommandesActive(true);
    throw;
  }
  FNetBase->SetEcritureCommandesActive(true);
}

// Discards the current store for good and starts again with the accounts of the given archive.
// Unlike LireBase, it lets the exceptions of OuvrirMonoFichier reach the caller.
void TGestionBaseBBEE::RestaurerComptesExpediteurs(StringView AChemin) {
  const String archive(AChemin);
  // The store is closed before its files are deleted. They must go because OuvrirMonoFichier uses
  // the archive only for a store without an image.
  Fermer();
  const String dossier = FConfiguration->GetCheminBase();
  std::error_code erreur;
  std::filesystem::remove(Natif(TPath::Make(dossier, kNomMonoFichierBBEE)), erreur);
  try {
    // The store's companions go too, those whose names begin with its own name followed by ".rec",
    // so that the new store does not meet files of the old one.
    const String prefixe = String(kNomMonoFichierBBEE) + u".rec";
    for (const platform::TEntreeDossier& entree : platform::ListerDossier(Natif(dossier))) {
      const String nom = Utf8VersString(entree.Nom);
      if (!entree.EstDossier && nom.compare(0, prefixe.size(), prefixe) == 0)
        std::filesystem::remove(Natif(TPath::Make(dossier, nom)), erreur);
    }
  } catch (const std::exception&) {
  }
  Instancier();
  OuvrirMonoFichier(archive);
}

// ---- Earlier installations

std::vector<String> TGestionBaseBBEE::RecupererSauvegardesAnterieures() {
  try {
    const String precedent = FConfiguration->GetCheminSauvegardesPrecedent();
    if (!precedent.empty()) return ArchivesDuDossier(precedent);
    if (!FDossierSpecial) return {};
    const String produit = FDossierSpecial->GetDossier(kBaseDonneesMachine, NDS_Produit, 0);
    const String version = FDossierSpecial->GetDossier(kBaseDonneesMachine, NDS_AppliVersionnee, 0);
    if (produit.empty()) return {};
    std::vector<String> trouves;
    ParcourirBorne(Natif(produit), {kExtensionConfiguration, kExtensionArchive}, trouves);
    std::set<String> archives;
    for (const String& fichier : trouves) {
      // Files of the running version are not earlier backups. An empty version folder excludes
      // nothing, as SousDossier is then false.
      if (SousDossier(fichier, version)) continue;
      if (FinitPar(fichier, kExtensionArchive)) {
        archives.insert(fichier);
        continue;
      }
      // A settings file of an earlier version: the archive folder it names.
      try {
        std::error_code erreur;
        if (std::filesystem::file_size(Natif(fichier), erreur) > kTailleMaxConfigurationAnterieureBBEE || erreur)
          continue;
        const TDocumentDOM document = TXMLUtils::ChargerDocument(fichier);
        const String dossier =
            TXMLUtils::ValeurTexte(document->ElementRacine(), u"//ConfigurationBaseBBEE/CheminSauvegarde", u"");
        if (!dossier.empty())
          for (const String& archive : ArchivesDuDossier(dossier)) archives.insert(archive);
      } catch (const std::exception&) {
      }
    }
    std::vector<String> resultat;
    for (const String& archive : archives)
      if (!SousDossier(archive, version)) resultat.push_back(archive);
    return resultat;
  } catch (const std::exception& e) {
    JournaliserException(e, u"TGestionBaseBBEE.RecupererSauvegardesAnterieures");
    Journaliser(kNiveauErreur, Format(GestionBaseBBEE_RS_RecuperationImpossible_S, Utf8VersString(e.what())));
    return {};
  }
}

// Picks the archive whose accounts start a new base, and only when the choice is unambiguous. No
// candidate, or several with different identifiers, gives a warning and an empty path, upon which
// OuvrirMonoFichier creates an empty base.
String TGestionBaseBBEE::ChercherNetBaseBEEIdeale() {
  const std::vector<String> sauvegardes = RecupererSauvegardesAnterieures();
  const auto impossible = [this](StringView ARaison) {
    Journaliser(kNiveauAvertissement, Format(GestionBaseBBEE_RS_InitialisationImpossible_S, String(ARaison)));
  };
  if (sauvegardes.empty()) {
    impossible(ChargerChaineRessource(GestionBaseBBEE_RS_AucuneSauvegarde));
    return {};
  }
  std::vector<TypeCandidat> candidats;
  String dossierPrecedent;
  bool premier = true;
  // Walks the sorted paths backwards and tries the first of each run from one folder: among /a/1,
  // /a/2 and /b/1 it loads /b/1 and /a/2. The folder is noted before the attempt, so a failed load
  // does not lead to its older archives.
  for (auto i = sauvegardes.rbegin(); i != sauvegardes.rend(); ++i) {
    const String dossier = TPath::DossierDe(*i);
    if (!premier && dossier == dossierPrecedent) continue;
    premier = false;
    dossierPrecedent = dossier;
    TBaseXi* base = nullptr;
    IPtr<TNetBase> netBase;
    try {
      const std::vector<uint8_t> image = LireFichierBorne(*i);
      // Each trial uses a scratch NetBase, leaving FNetBase untouched. It is freed through
      // LibererNetBase whether the load succeeds or throws.
      FInstanciateur->InstancierBase(0, base, netBase);
      auto* essai = dynamic_cast<TNetBaseBBEE*>(netBase.Get());
      if (essai == nullptr) continue;
      try {
        ChargerNetBaseBBEE(*essai, image);
      } catch (...) {
        LibererNetBase(*essai);
        throw;
      }
      // An archive without sender accounts would bring nothing to a new base, so it is no
      // candidate.
      if (essai->GetBaseBBEE()->Expediteurs().GetNbArticles() > 0) {
        const TypeCandidat candidat{TPath::NomDe(*i), *i, essai->GetIdentifiant()};
        bool connu = false;
        for (TypeCandidat& garde : candidats) {
          // The same identifier marks archives of the same base, of which the greatest file name
          // is kept. Two archives sharing an identifier thus count as one candidate; a third with
          // another identifier makes two, and none is chosen.
          if (garde.Identifiant != candidat.Identifiant) continue;
          connu = true;
          if (garde.Nom < candidat.Nom) garde = candidat;
        }
        if (!connu) candidats.push_back(candidat);
      }
      LibererNetBase(*essai);
    } catch (const std::exception& e) {
      // One unreadable archive is logged and passed over; it does not prevent the others from
      // being considered.
      JournaliserException(e, u"TGestionBaseBBEE.ChercherNetBaseBEEIdeale");
    }
  }
  if (candidats.size() == 1) return candidats.front().Chemin;
  impossible(ChargerChaineRessource(candidats.empty() ? GestionBaseBBEE_RS_AucunCompte : GestionBaseBBEE_RS_TropDeSauvegardes));
  return {};
}

}  // namespace ql
