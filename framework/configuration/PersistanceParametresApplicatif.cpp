/*
 * Keeps an XML settings file in memory as a DOM document, hands out its nodes by name and writes
 * it back whole. The constructor settles the path, builds the lock from that path, then reads; an
 * unreadable file, a parse error or a wrong root all end in TraiterFichierEndommage. Reads and
 * writes run under the lock and record the file's date and digest in FEtatFichier, which
 * FichierModifie later compares with the disk. That comparison makes EcrireFichier refuse to
 * overwrite another process's change when a handler is set, and it filters the watcher's
 * notifications. Node changes stay in memory until EcrireFichier.
 */
#include "framework/configuration/PersistanceParametresApplicatif.h"

#include <chrono>
#include <filesystem>
#include <system_error>
#include <thread>

#include "framework/base/Exception.h"
#include "framework/base/Flux.h"
#include "framework/base/Format.h"
#include "framework/base/TextesBibliotheque.h"
#include "framework/systeme/LigneDeCommande.h"
#include "framework/systeme/QLFile.h"
#include "framework/systeme/QLPath.h"
#include "framework/texte/Chaine.h"
#include "framework/traces/HeureLocale.h"
#include "platform/fichiers/Fichier.h"
#include "platform/systeme/Processus.h"
#include "platform/texte/MappageTexte.h"

namespace ql {

namespace {

// Put ahead of the corruption text so that its reader recognises UTF-8.
constexpr char kMarqueOrdreOctets[] = "\xEF\xBB\xBF";

// The narrow-string constructor takes the bytes in the platform's native encoding, so this relies
// on that encoding being UTF-8.
std::filesystem::path CheminNatif(StringView AChemin) { return std::filesystem::path(StringVersUtf8(AChemin)); }

// The error-code overload does not throw on a file system error: a path that cannot be examined,
// or that is a folder, counts as absent.
bool FichierExiste(StringView AChemin) {
  std::error_code erreur;
  return std::filesystem::is_regular_file(CheminNatif(AChemin), erreur);
}

// A writer killed while it replaced the settings file, or the text of its
// corruption, leaves its temporary file beside it. Removed under the
// settings lock only, which every writer of these files holds: no temporary
// file of a writer at work is there then.
void NettoyerTemporaires(StringView AFichier) {
  platform::SupprimerTemporairesAbandonnes(StringVersUtf8(AFichier));
  platform::SupprimerTemporairesAbandonnes(
      StringVersUtf8(TPersistanceParametresApplicatif::NomFichierErreurCorruption(AFichier)));
}

String FichierExecutableAvecExtension() {
  return TPath::ChangerExtension(Utf8VersString(platform::CheminExecutable()),
                                 TPersistanceParametresApplicatif::kExtension);
}

}  // namespace

// ---- Construction ----

TPersistanceParametresApplicatif::TPersistanceParametresApplicatif(StringView AFichier,
                                                                   IPtr<IRecuperateurConfiguration> AModele,
                                                                   StringView AVersion,
                                                                   TypeNiveauDossierSpecial ANiveau,
                                                                   TypeLectureFichierParametres ALecture,
                                                                   int64_t ATailleMax)
    : TImplemente(true), FNiveau(ANiveau), FVersion(AVersion), FLecture(ALecture), FTailleMax(ATailleMax) {
  // With an executable /opt/q/serveur, an empty AFichier gives /opt/q/serveur.xcfg, "/data/" gives
  // /data/serveur.xcfg, and "/data/a.xcfg" is kept as it is.
  if (AFichier.empty()) {
    FNomFichier = FichierExecutableAvecExtension();
  } else if (TPath::NomDe(AFichier).empty()) {
    FNomFichier = TPath::Make(AFichier, TPath::NomDe(FichierExecutableAvecExtension()));
  } else {
    FNomFichier = String(AFichier);
  }
  // The lock's name derives from FNomFichier, so the path must be final here, and LireFichier
  // dereferences FVerrou, so the lock must exist before the read below.
  FVerrou = std::make_unique<platform::TVerrouFichier>(platform::CheminVerrou(NomVerrou(FNomFichier)));
  FRecuperateurConfiguration = std::move(AModele);
  // With lfRefuserEndommage a damaged file makes this throw: construction fails, and the
  // destructor's body does not run.
  LireFichier();
}

IPtr<TPersistanceParametresApplicatif> TPersistanceParametresApplicatif::CreateFichier(
    const IPtr<IInformationApplication>& AInformation, StringView AFichier, IPtr<IRecuperateurConfiguration> AModele) {
  // The remaining arguments keep the constructor's defaults: level NDS_Societe, a damaged file set
  // aside, no size limit.
  return Creer<TPersistanceParametresApplicatif>(AFichier, std::move(AModele),
                                                 AInformation->GetVersion().EnChaine(u".", 0));
}

IPtr<TPersistanceParametresApplicatif> TPersistanceParametresApplicatif::CreateConfig(
    const IPtr<IInformationApplication>& AInformation, const IPtr<IDossierSpecial>& ADossierSpecial,
    TypeNiveauDossierSpecial ANiveau, StringView ASousChemin, IPtr<IRecuperateurConfiguration> AModele) {
  const String dossier = ADossierSpecial->GetDossier(kBaseDonneesMachine, ANiveau,
                                                     kOptionCreerDossier | kOptionSousDossierPays, ASousChemin);
  return Creer<TPersistanceParametresApplicatif>(TPath::Make(dossier, u"config.xcfg"), std::move(AModele),
                                                 AInformation->GetVersion().EnChaine(u".", 0), ANiveau);
}

IPtr<TPersistanceParametresApplicatif> TPersistanceParametresApplicatif::CreateConfigApplication(
    const IPtr<IInformationApplication>& AInformation, const IPtr<IDossierSpecial>& ADossierSpecial,
    IPtr<IRecuperateurConfiguration> AModele, TypeLectureFichierParametres ALecture) {
  // The extension is removed first and added back last, so that the suffix lands before it:
  // executable "serveur" with the option value "test" gives "serveur_test.xcfg".
  String nom = TPath::NomDe(TPath::ChangerExtension(Utf8VersString(platform::CheminExecutable()), u""));
  String suffixe;
  if (TLigneDeCommande::ValeurParam(kOptionForcerSuffixeXFCGApp, suffixe)) nom += u"_" + suffixe;
  nom += kExtension;
  return Creer<TPersistanceParametresApplicatif>(TPath::Make(ADossierSpecial->GetDossierDonnees(), nom),
                                                 std::move(AModele), AInformation->GetVersion().EnChaine(u".", 0),
                                                 NDS_Application, ALecture);
}

TPersistanceParametresApplicatif::~TPersistanceParametresApplicatif() {
  // The watcher goes first, because its handler points back to this object and could otherwise
  // call VerifierModifExterne during destruction. Without a watcher the call returns at once.
  SetAvecServiceQuorlaneSurveillance(false);
  FVerrou.reset();
}

// ---- Names ----

String TPersistanceParametresApplicatif::NomFichierCorrompu(StringView AFichier) {
  // "config.xcfg" becomes "config.corrompu.xcfg": the original extension stays last.
  return TPath::ChangerExtension(AFichier, u".corrompu" + TPath::ExtensionDe(AFichier));
}

String TPersistanceParametresApplicatif::NomFichierErreurCorruption(StringView AFichier) {
  // Only the last extension is replaced: "config.corrompu.xcfg" loses ".xcfg" and receives
  // ".xcfg.txt", giving "config.corrompu.xcfg.txt".
  const String corrompu = NomFichierCorrompu(AFichier);
  return TPath::ChangerExtension(corrompu, TPath::ExtensionDe(AFichier) + u".txt");
}

String TPersistanceParametresApplicatif::NomFichierSauvegarde(StringView AFichier, const TypeSystemTime& AHeureLocale) {
  // "config.xcfg" on 5 March 2024 at 14:07 gives "config_2024_03_05_14_07.xcfg". The precision is
  // one minute, so two backups within the same minute have the same name.
  return TPath::ChangerExtension(AFichier, u"") + u"_" +
         Format(u"%.4d_%.2d_%.2d_%.2d_%.2d", int32_t(AHeureLocale.wYear), int32_t(AHeureLocale.wMonth),
                int32_t(AHeureLocale.wDay), int32_t(AHeureLocale.wHour), int32_t(AHeureLocale.wMinute)) +
         TPath::ExtensionDe(AFichier);
}

std::string TPersistanceParametresApplicatif::NomVerrou(StringView AFichier) {
  String minuscules;
  // Invariant rules, so that every process of the machine agrees whatever
  // its locale; ill-formed text is kept as it is.
  if (platform::MinusculesInvariantes(AFichier, minuscules) != 0) minuscules = String(AFichier);
  // Paths that differ only in case share one lock, which costs some waiting but no correctness.
  // The path is hashed as spelled, so processes must name the file the same way to exclude each
  // other.
  return platform::EmpreinteMd5Hexa(StringVersUtf8(minuscules));
}

// ---- Reading ----

void TPersistanceParametresApplicatif::InitialiserDocument(const TDocumentDOM& ADocument) {
  // The declaration (version 1.0, UTF-8) is written with the document.
  ADocument->SetElementRacine(ADocument->CreerElement(StringVersUtf8(kRacine)));
}

void TPersistanceParametresApplicatif::LireFichier() {
  // Each read starts from a new document: unsaved changes are dropped, and nodes obtained earlier
  // belong to the replaced document, so callers must fetch them again.
  FDocument = TXMLUtils::NouveauDocument();
  platform::TPriseVerrouFichier prise(*FVerrou);
  LireSousVerrou();
}

void TPersistanceParametresApplicatif::LireSousVerrou() {
  NettoyerTemporaires(FNomFichier);
  // The flag comes from the presence of the set-aside file, so a corruption found by an earlier
  // run is still reported until EffacerCorruption removes that file.
  FCorrompu = FichierExiste(NomFichierCorrompu(FNomFichier));
  if (!FichierExiste(FNomFichier)) {
    // Date 0 is also what FichierModifie computes for an absent file: nothing is reported while
    // the file stays absent, and its creation by another process counts as a change.
    FEtatFichier = TEtatFichier{};
    InitialiserDocument(FDocument);
    return;
  }
  std::string contenu;
  try {
    contenu = LireContenu();
  } catch (const Exception& e) {
    // A refusal goes to the administrator, so its message names the file; when the file is set
    // aside, the bare error is enough, as it is stored beside it. A file over the size limit
    // arrives here too.
    TraiterFichierEndommage(FLecture == lfRefuserEndommage
                                ? Format(PersistanceParametresApplicatif_RS_FichierIllisible_SS, FNomFichier,
                                         e.Message())
                                : e.Message());
    return;
  }
  if (!FDocument->ChargerOctets(contenu.data(), contenu.size())) {
    // The error belongs to the current FDocument, which TraiterFichierEndommage replaces, so the
    // message has to be built before that call, as its argument.
    const platform::TErreurXml& erreur = FDocument->ErreurAnalyse();
    TraiterFichierEndommage(FLecture == lfRefuserEndommage
                                ? Format(PersistanceParametresApplicatif_RS_FichierIllisibleLigne_SDS, FNomFichier,
                                         static_cast<int32_t>(erreur.Ligne), Utf8VersString(erreur.Message))
                                : ChargerChaineRessource(PersistanceParametresApplicatif_RS_ErreurLectureXml));
    return;
  }
  NoterEtatFichier(&contenu);
  const TNoeudDOM racine = FDocument->ElementRacine();
  // The root's name is compared in upper case, so "root" and "Root" are accepted as well.
  if (platform::MajusculesInvariantes(Utf8VersString(racine.Nom())) != kRacine) {
    const String message = ChargerChaineRessource(PersistanceParametresApplicatif_RS_RootInvalide);
    TraiterFichierEndommage(FLecture == lfRefuserEndommage
                                ? Format(PersistanceParametresApplicatif_RS_FichierIllisibleLigne_SDS, FNomFichier,
                                         static_cast<int32_t>(racine.Ligne()), message)
                                : message);
  }
}

void TPersistanceParametresApplicatif::TraiterFichierEndommage(const String& AMessage) {
  // The two policies leave differently: a refusal throws to the caller of LireFichier, while
  // setting aside returns normally with an empty document that is ready for use.
  if (FLecture == lfRefuserEndommage) {
    // Nothing of the file is kept: an object that refused it is not used.
    FDocument = TXMLUtils::NouveauDocument();
    InitialiserDocument(FDocument);
    throw EFichierParametresIllisible(AMessage);
  }
  MettreDeCoteFichierEndommage(AMessage);
}

std::string TPersistanceParametresApplicatif::LireContenu() {
  std::unique_ptr<TFileStream> flux;
  for (int tentative = 1;; ++tentative) {
    try {
      flux = std::make_unique<TFileStream>(FNomFichier, fmOpenRead | fmShareDenyWrite);
      break;
    } catch (const Exception&) {
      // The wait precedes the test, so the last failure waits too: a file that never opens costs 5
      // x 100 = 500 ms, with the settings lock held, before the exception leaves.
      std::this_thread::sleep_for(std::chrono::milliseconds(kAttenteOuvertureMs));
      if (tentative == kTentativesOuverture) throw;
    }
  }
  // Checked before the buffer is allocated, so an oversized file is never loaded; a limit of 0
  // disables the check. LireSousVerrou catches the exception and treats the file as damaged.
  if (FTailleMax > 0 && flux->GetSize() > FTailleMax)
    throw Exception(ChargerChaineRessource(PersistanceParametresApplicatif_RS_FichierTropVolumineux));
  std::string contenu(static_cast<size_t>(flux->GetSize()), '\0');
  flux->ReadBuffer(contenu.data(), static_cast<int64_t>(contenu.size()));
  return contenu;
}

void TPersistanceParametresApplicatif::MettreDeCoteFichierEndommage(const String& AMessage) {
  const String corrompu = NomFichierCorrompu(FNomFichier);
  std::error_code erreur;
  // One damaged copy is kept at most: the previous one makes way for the new one. An error here is
  // ignored, and the variable is reused by the rename.
  std::filesystem::remove(CheminNatif(corrompu), erreur);
  // A file that cannot be moved stays in place: it is read again next time.
  std::filesystem::rename(CheminNatif(FNomFichier), CheminNatif(corrompu), erreur);
  try {
    const std::string texte = kMarqueOrdreOctets + StringVersUtf8(AMessage);
    platform::RemplacerFichier(StringVersUtf8(NomFichierErreurCorruption(FNomFichier)), texte.data(),
                               static_cast<int64_t>(texte.size()));
  } catch (...) {
    // The error text is a help only.
  }
  FDocument = TXMLUtils::NouveauDocument();
  InitialiserDocument(FDocument);
  // Set even when the rename failed, since the document in memory no longer reflects the file's
  // settings.
  FCorrompu = true;
}

// ---- Change detection ----

void TPersistanceParametresApplicatif::NoterEtatFichier(const std::string* AContenu) {
  // The caller holds the lock, so no other process using it can replace the file between the
  // transfer of the content and this reading of its date. Without content, the old digest remains
  // but EmpreinteConnue makes FichierModifie ignore it.
  FEtatFichier.Date = TFile::LastWriteTime(FNomFichier);
  FEtatFichier.EmpreinteConnue = AContenu != nullptr;
  if (AContenu != nullptr) FEtatFichier.Empreinte = platform::EmpreinteMd5(*AContenu);
}

bool TPersistanceParametresApplicatif::FichierModifie() {
  TEtatFichier etat;
  // A deleted file gets date 0, which differs from the recorded date and so counts as a change.
  etat.Date = FichierExiste(FNomFichier) ? TFile::LastWriteTime(FNomFichier) : TDateTime(0);
  if (etat.Date != 0) {
    // Two writes within one tick of the file system's clock keep the same
    // date: the content tells them apart.
    try {
      // Opened without denying access to others, since VerifierModifExterne comes here without the
      // lock and must not hinder a writer.
      TFileStream flux(FNomFichier, fmOpenRead | fmShareDenyNone);
      if (FTailleMax > 0 && flux.GetSize() > FTailleMax)
        throw Exception(ChargerChaineRessource(PersistanceParametresApplicatif_RS_FichierTropVolumineux));
      std::string contenu(static_cast<size_t>(flux.GetSize()), '\0');
      flux.ReadBuffer(contenu.data(), static_cast<int64_t>(contenu.size()));
      etat.Empreinte = platform::EmpreinteMd5(contenu);
      etat.EmpreinteConnue = true;
    } catch (const Exception&) {
      // Unreadable now: the date alone decides.
    }
  }
  // Either difference is enough. Same date but digests D1 and D2: changed. Same bytes written
  // again at a later date: changed too. Digests count only when both are known.
  const bool modifie = etat.Date != FEtatFichier.Date ||
                       (etat.EmpreinteConnue && FEtatFichier.EmpreinteConnue && etat.Empreinte != FEtatFichier.Empreinte);
  // Adopting the new state makes a change reported once: the next call compares with what was just
  // seen.
  if (modifie) FEtatFichier = etat;
  return modifie;
}

void TPersistanceParametresApplicatif::VerifierModifExterne() {
  // The handler is tested first so that, without one, the change is not consumed and a handler set
  // later still learns of it. The false tells it that no write was refused.
  if (FTraitement && FichierModifie()) FTraitement->SurModificationExterne(this, false);
}

// ---- Writing ----

bool TPersistanceParametresApplicatif::EcrireFichier() {
  TXMLUtils::AffecterAttribut(GetNodeRoot(), kAttributVersion, FVersion);
  bool refuse = false;
  {
    platform::TPriseVerrouFichier prise(*FVerrou);
    // Without a handler no check is made and the last writer wins. With one, a refusal has already
    // consumed the change, so a second call writes unless the file changed again: the handler's
    // call is the moment to reload or merge.
    if (FTraitement && FichierModifie()) {
      refuse = true;
    } else {
      // The digest of the bytes written is what a later change is compared with.
      const std::string contenu = TXMLUtils::SauverDocument(FDocument, FNomFichier, true);
      NettoyerTemporaires(FNomFichier);
      NoterEtatFichier(&contenu);
      // Reached only after the document was saved: if SauverDocument throws, the model is not
      // updated.
      if (FRecuperateurConfiguration) FRecuperateurConfiguration->EnregistrerModele(FDocument);
    }
  }
  // The handler is called once the block above has released the lock, so it may call LireFichier,
  // which takes the same lock.
  if (refuse) {
    if (FTraitement) FTraitement->SurModificationExterne(this, true);
    return false;
  }
  return true;
}

void TPersistanceParametresApplicatif::ReInitialiserDocument(bool AConserverAncienFichier) {
  if (AConserverAncienFichier) {
    std::error_code erreur;
    // The backup is best effort: an error does not stop the reset. With copy_options::none an
    // existing backup is kept, so a second reset within the same minute does not overwrite the
    // first one's copy.
    std::filesystem::copy_file(CheminNatif(FNomFichier),
                               CheminNatif(NomFichierSauvegarde(FNomFichier, HeureLocaleCourante())),
                               std::filesystem::copy_options::none, erreur);
  }
  FDocument = TXMLUtils::NouveauDocument();
  InitialiserDocument(FDocument);
  // A refused write is told to the change handler.
  static_cast<void>(EcrireFichier());
}

void TPersistanceParametresApplicatif::EffacerCorruption() {
  std::error_code erreur;
  // Removing the file is what makes the cleared flag last, because the next read derives FCorrompu
  // from its presence.
  std::filesystem::remove(CheminNatif(NomFichierCorrompu(FNomFichier)), erreur);
  FCorrompu = false;
}

// ---- Nodes ----

TNoeudDOM TPersistanceParametresApplicatif::GetNodeRoot() {
  return FDocument ? FDocument->ElementRacine() : TNoeudDOM();
}

int32_t TPersistanceParametresApplicatif::VersionNoeud(const TNoeudDOM& ANoeud) {
  int32_t version = 1;
  // A missing or non-numeric VERSION means version 1; it is assigned again because a failed
  // conversion may have altered the variable.
  if (!TryChaineEnEntier(TXMLUtils::ValeurAttribut(ANoeud, kAttributVersion), version)) version = 1;
  return version;
}

bool TPersistanceParametresApplicatif::AtteindreNoeud(StringView aNom, TNoeudDOM& aNoeud, bool& aModele,
                                                      int32_t& aVersion) {
  aNoeud = {};
  aModele = false;
  // The file's own node wins over the model's. When neither has the name, the result is false and
  // aVersion is left untouched.
  aNoeud = TXMLUtils::SelectionnerNoeud(GetNodeRoot(), aNom);
  if (aNoeud) {
    aVersion = VersionNoeud(aNoeud);
    return true;
  }
  // The model is fetched at the first name missing from the file, then kept for later calls; while
  // none is obtained, each such call asks again.
  if (!FDocumentModele && FRecuperateurConfiguration) FDocumentModele = FRecuperateurConfiguration->RecupererModele();
  if (!FDocumentModele) return false;
  aNoeud = TXMLUtils::SelectionnerNoeud(FDocumentModele->ElementRacine(), aNom);
  if (!aNoeud) return false;
  // Warns the caller that the node belongs to the model's document: EcrireFichier does not save
  // changes made to it. AjouterNoeud creates one in the file's document.
  aModele = true;
  aVersion = VersionNoeud(aNoeud);
  return true;
}

TNoeudDOM TPersistanceParametresApplicatif::AjouterNoeud(StringView aNom, int32_t aVersion, bool aRecreer) {
  const TNoeudDOM racine = GetNodeRoot();
  TNoeudDOM noeud = TXMLUtils::SelectionnerNoeud(racine, aNom);
  if (aRecreer && noeud) {
    TXMLUtils::SupprimerNoeud(noeud);
    // The handle must be emptied, or the next test would take the deleted node for a usable one.
    noeud = {};
  }
  if (!noeud) noeud = TXMLUtils::AjouterNoeudFils(racine, aNom);
  // Version 0 leaves the attribute alone: an existing node keeps its version, and a new one has
  // none, which VersionNoeud reads as 1.
  if (aVersion != 0) TXMLUtils::AffecterAttribut(noeud, kAttributVersion, Format(u"%d", aVersion));
  return noeud;
}

TypeVersion TPersistanceParametresApplicatif::GetVersion() {
  // This is the version stored in the document, that of the program that last wrote the file,
  // until EcrireFichier replaces it with FVersion. "1.4.0" gives the numbers 1, 4 and 0; a new
  // document gives an empty version.
  const String texte = TXMLUtils::ValeurAttribut(GetNodeRoot(), kAttributVersion);
  TypeVersion version;
  if (texte.empty()) return version;
  for (const String& partie : DecouperChaine(texte, u".")) {
    int32_t numero = 0;
    // Negative parts are rejected before the unsigned cast, which would turn -1 into 4294967295.
    if (!TryChaineEnEntier(partie, numero) || numero < 0)
      throw EConvertError(Format(TextesBibliotheque_RS_EntierIncorrect, partie));
    version.Numeros.push_back(static_cast<uint32_t>(numero));
  }
  return version;
}

// ---- Watching ----

void TPersistanceParametresApplicatif::SetAvecServiceQuorlaneSurveillance(bool AAvecServiceQuorlane) {
  // A repeated request does nothing: a second start would register another watcher, and a stop
  // without a watcher would dereference a null pointer below.
  if (AAvecServiceQuorlane == (FServiceSurveillance != nullptr)) return;
  if (AAvecServiceQuorlane) {
    IPtr<ITraitementSurModificationFichier> traitement = Creer<TTraitementModifExternePersistanceApplicatif>(this);
    FServiceSurveillance = Creer<TSurveillantModificationFichier>(FNomFichier, traitement,
                                                                  platform::FILE_NOTIFY_CHANGE_LAST_WRITE);
    TServicesApplication::Ajouter(FServiceSurveillance, dsiIdle, psiIndifferent, true);
  } else {
    FServiceSurveillance->SetActif(false);
    IPtr<IServiceQuorlaneSurveillantModificationFichier> surveillant;
    // The handler's back pointer must not outlive this object.
    if (Supports<IServiceQuorlaneSurveillantModificationFichier>(FServiceSurveillance, surveillant))
      surveillant->DetacherTraitement();
    TServicesApplication::Enlever(FServiceSurveillance);
    FServiceSurveillance = nullptr;
  }
}

void TTraitementModifExternePersistanceApplicatif::SurModification(const String&) {
  // The notification is only a hint. After this object's own write, the date and digest noted by
  // EcrireFichier match the disk, so VerifierModifExterne reports nothing.
  if (FPersistance != nullptr) FPersistance->VerifierModifExterne();
}

}  // namespace ql
