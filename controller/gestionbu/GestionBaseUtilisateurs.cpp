#include "controller/gestionbu/GestionBaseUtilisateurs.h"

#include <algorithm>
#include <memory>
#include <span>
#include <utility>
#include <vector>

#include "controller/baseutilisateurs/AccesServicesBaseUTI.h"
#include "controller/baseutilisateurs/contrats/I_ServiceImportBaseUtilisateurs.h"
#include "controller/gestionbu/EvenementsBaseUtilisateurs.h"
#include "controller/gestionbu/GestionnaireResultatVerrouillageFichierUTI.h"
#include "data/fichiers/CreationNetBase.h"
#include "data/fichiers/EcritureNetBase.h"
#include "data/fichiers/FichierNetBase.h"
#include "data/format/FichierReseau.h"
#include "data/netdonnees/NetException.h"
#include "data/transactions/NetBaseTrans.h"
#include "framework/base/Exception.h"
#include "framework/base/Flux.h"
#include "framework/base/Format.h"
#include "framework/configuration/I_PileGestionMessageSimple.h"
#include "framework/invocation/serialiseurs/FluxOctetsPartages.h"
#include "framework/invocation/interlocuteurs/InvocateurMultiple.h"
#include "framework/serialisation/BinaryFormatter.h"
#include "framework/serialisation/resultats/Resultat.h"
#include "framework/systeme/QLFile.h"
#include "framework/systeme/QLPath.h"
#include "platform/base/ErreurPlateforme.h"
#include "platform/fichiers/OperationsDossiers.h"

namespace ql {

namespace {

// The modes the user-base file is opened in, and created in: the
// controller's database shares its file for reading and writing once it
// exists, and takes it alone while it makes it.
const std::vector<TypeModeOuvertureFichier> kModesOuvertureFichierUTI = {GOF_LectureEcriture};
constexpr TypeModeOuvertureFichier kModeCreationFichierUTI = GOF_LectureEcritureExclusive;
// The write mode of the user base's full writes.
constexpr uint8_t kModeEcritureFichierUTI = 2;
static_assert(TGestionBaseUtilisateurs::kCompactageJournal.ModeEcriture == kModeEcritureFichierUTI);
// Room made for the servers' states after a kept block, so that writing
// them does not grow the stream again.
constexpr int64_t kReserveEtatsServeursFlux = 64 * 1024;

}  // namespace

TGestionBaseUtilisateurs::TGestionBaseUtilisateurs(IPtr<IInstanciateurBase> AInstanciateur, uint32_t AOptionCreation)
    : TImplemente(true), FInstanciateur(std::move(AInstanciateur)), FOptionCreation(AOptionCreation) {}

TGestionBaseUtilisateurs::TGestionBaseUtilisateurs(IPtr<IInformationApplication> AInformation,
                                                   IPtr<IInstanciateurBase> AInstanciateur,
                                                   IPtr<IGestionGlobaleEvenements> AEvenements,
                                                   IPtr<INotifieurEventImpactantSession> ANotifieurEvents,
                                                   const IPtr<IDossierSpecial>& ADossiers, StringView AFichier,
                                                   bool AOption)
    : TImplemente(true),
      FInformation(std::move(AInformation)),
      FInstanciateur(std::move(AInstanciateur)),
      FEvenements(std::move(AEvenements)),
      FNotifieurEvents(std::move(ANotifieurEvents)),
      FOptionCreation(AOption ? 1u : 0u) {
  if (ADossiers && !AFichier.empty()) FCheminFichier = TPath::Make(ADossiers->GetDossierDonnees(), AFichier);
}

TGestionBaseUtilisateurs::~TGestionBaseUtilisateurs() {
  try {
    LibererBase();
  } catch (...) {
    // A base whose release fails is let go all the same.
  }
}

// ---- Instantiation

IPtr<TNetBase> TGestionBaseUtilisateurs::InstancierBase(int32_t AGenre) {
  QL_VERIFIER_SEQUENCE(FSequence);
  TBaseXi* base = nullptr;
  IPtr<TNetBase> netBase;
  if (AGenre == 0) LibererBase();
  FInstanciateur->InstancierBase(AGenre, base, netBase);
  if (AGenre == 0) {
    FNetBase = netBase;
    if (auto* transactionnelle = dynamic_cast<TNetBaseTrans*>(FNetBase.Get()))
      transactionnelle->SetCompactageJournal(kCompactageJournal);
    FCacheFlux.Attacher(*FNetBase);
    FBaseAnnexeInstanciee = false;
    FNetBase->SetGestionResultatVerrouillage(Creer<TGestionnaireResultatVerrouillageFichierUTI>());
    PublierCreation();
  } else if (AGenre == 1) {
    FBaseAnnexeInstanciee = true;
  }
  return netBase;
}

void TGestionBaseUtilisateurs::InstancierBase() { InstancierBase(0); }

void TGestionBaseUtilisateurs::InstancierNouvelleBase(TBaseXi*& ABase, IPtr<TNetBase>& ANetBase) {
  QL_VERIFIER_SEQUENCE(FSequence);
  ANetBase = InstancierBase(1);
  ABase = ANetBase ? ANetBase->GetBase() : nullptr;
}

IPtr<TNetBase> TGestionBaseUtilisateurs::CreerBaseTemporaire() {
  QL_VERIFIER_SEQUENCE(FSequence);
  TBaseXi* base = nullptr;
  IPtr<TNetBase> netBase;
  FInstanciateur->InstancierBase(1, base, netBase);
  return netBase;
}

void TGestionBaseUtilisateurs::LibererBase() {
  QL_VERIFIER_SEQUENCE(FSequence);
  if (!FNetBase) return;
  PublierLiberation();
  FCacheFlux.Detacher();
  const IPtr<TNetBase> netBase = std::move(FNetBase);
  FNetBase = nullptr;
  if (netBase->GetBase()->GetOuverte()) netBase->Fermer();
  // The file's lock goes with the base, whoever still holds the database.
  if (auto* fichier = dynamic_cast<TFichierNetBase*>(netBase->GetFichier().Get())) fichier->FermerFichier();
}

void TGestionBaseUtilisateurs::Ouvrir() {
  QL_VERIFIER_SEQUENCE(FSequence);
  if (!FNetBase) InstancierBase(0);
  FCacheFlux.Invalider();
  FNetBase->LireBase();
}

void TGestionBaseUtilisateurs::PublierCreation() {
  if (!FEvenements || !FNetBase) return;
  FEvenements->GetGestionnaireInvocateurs().GetInvocateur<TEvenementCreationBaseUtilisateurs>()->Invocateur()(
      GetBase(), FNetBase.Get());
}

void TGestionBaseUtilisateurs::PublierLiberation() {
  if (!FEvenements || !FNetBase) return;
  FEvenements->GetGestionnaireInvocateurs().GetInvocateur<TEvenementLiberationBaseUtilisateurs>()->Invocateur()(
      GetBase(), FNetBase.Get());
}

// ---- Accessors

IPtr<IInformationApplication> TGestionBaseUtilisateurs::GetInfoApplication() {
  QL_VERIFIER_SEQUENCE(FSequence);
  return FInformation;
}

IPtr<IInstanciateurBase> TGestionBaseUtilisateurs::GetInstanciateurBase() {
  QL_VERIFIER_SEQUENCE(FSequence);
  return FInstanciateur;
}

TBaseXiUTI* TGestionBaseUtilisateurs::GetBase() {
  QL_VERIFIER_SEQUENCE(FSequence);
  return FNetBase ? dynamic_cast<TBaseXiUTI*>(FNetBase->GetBase()) : nullptr;
}

bool TGestionBaseUtilisateurs::GetNouvelleBase() {
  QL_VERIFIER_SEQUENCE(FSequence);
  return FBaseAnnexeInstanciee;
}

bool TGestionBaseUtilisateurs::BaseAnnexeInstanciee() {
  QL_VERIFIER_SEQUENCE(FSequence);
  return FBaseAnnexeInstanciee;
}

bool TGestionBaseUtilisateurs::GetOptionCreation() {
  QL_VERIFIER_SEQUENCE(FSequence);
  return (FOptionCreation & 1u) != 0;
}

TNetBase* TGestionBaseUtilisateurs::GetNetBase() {
  QL_VERIFIER_SEQUENCE(FSequence);
  return FNetBase.Get();
}

String TGestionBaseUtilisateurs::GetCheminFichier() {
  QL_VERIFIER_SEQUENCE(FSequence);
  return FCheminFichier;
}

void TGestionBaseUtilisateurs::SetCheminFichier(const String& AChemin) {
  QL_VERIFIER_SEQUENCE(FSequence);
  FCheminFichier = AChemin;
}

TGestionnaireInvocateursMultiples* TGestionBaseUtilisateurs::GetGestionnaireEvenements() {
  QL_VERIFIER_SEQUENCE(FSequence);
  return FEvenements ? &FEvenements->GetGestionnaireInvocateurs() : nullptr;
}

TNetBase& TGestionBaseUtilisateurs::NetBaseCourante() {
  if (!FNetBase) InstancierBase(0);
  return *FNetBase;
}

TFichierNetBase& TGestionBaseUtilisateurs::Fichier() {
  auto* fichier = dynamic_cast<TFichierNetBase*>(NetBaseCourante().GetFichier().Get());
  if (fichier == nullptr)
    throw EExceptionNet(Creer<TErreur>(ChargerChaineRessource(GestionBaseUtilisateurs_RS_SansFichier)));
  return *fichier;
}

// ---- The file

TGestionBaseUtilisateurs::TLecture TGestionBaseUtilisateurs::LireFichier(
    const String& AChemin, const String& ANom, bool AOptionOuverture, std::vector<TypeModeOuvertureFichier> AModes,
    String& AMessage) {
  try {
    TNetBase& netBase = NetBaseCourante();
    static_cast<void>(LireBaseDepuisFichiers(netBase, Fichier(), AChemin, std::move(AModes), AOptionOuverture));
    return TLecture::Lue;
  } catch (const EExceptionVerrouillageFichier& e) {
    AMessage = e.Message();
    return TLecture::Verrouillee;
  } catch (const Exception& e) {
    AMessage = Format(GestionBaseUtilisateurs_RS_LectureImpossible, ANom, e.Message());
    return TLecture::Illisible;
  }
}

bool TGestionBaseUtilisateurs::CreerFichier(String& AMessage, bool AOptionCreation) {
  try {
    TNetBase& netBase = NetBaseCourante();
    CreerNetBaseNeuve(netBase, Fichier(), FCheminFichier, {kModeCreationFichierUTI}, nullptr, nullptr,
                      AOptionCreation);
    return true;
  } catch (const EExceptionVerrouillageFichier& e) {
    AMessage = e.Message();
    return false;
  } catch (const Exception& e) {
    AMessage = Format(GestionBaseUtilisateurs_RS_LectureImpossible, FCheminFichier, e.Message());
    return false;
  }
}

void TGestionBaseUtilisateurs::SauvegarderCopie() {
  try {
    const TypeSystemTime t = SystemTimeLocal(LireHorloge(FHorloge));
    const String copie = TPath::DossierDe(FCheminFichier) +
                         Format(u"%.4d%.2d%.2d%.2d%.2d%.2d", t.wYear, t.wMonth, t.wDay, t.wHour, t.wMinute, t.wSecond) +
                         kExtensionCopie;
    TFileStream source(FCheminFichier, fmOpenRead | fmShareDenyNone);
    TFluxRemplacementFichier cible(copie);
    const int64_t taille = source.GetSize();
    if (taille > 0) static_cast<void>(cible.CopyFrom(source, taille));
    cible.Valider();
  } catch (const Exception&) {
    // The copy is a precaution: its failure does not stop the replacement.
  }
}

int32_t TGestionBaseUtilisateurs::OuvrirFichier(bool ASauver, bool AOptionCreation, bool AOptionOuverture) {
  QL_VERIFIER_SEQUENCE(FSequence);
  // A load announces no change.
  FCacheFlux.Invalider();
  FMessageOuverture.clear();
  if (FCheminFichier.empty()) return kOuvertureSansChemin;
  int32_t resultat = kOuvertureImpossible;
  if (TPath::Exists(FCheminFichier)) {
    // A file locked or unreadable stays as it is, byte for byte: replacing
    // what cannot be read would lose every account it holds.
    if (LireFichier(FCheminFichier, TPath::NomDe(FCheminFichier), AOptionOuverture, kModesOuvertureFichierUTI,
                    FMessageOuverture) == TLecture::Lue)
      resultat = kOuvertureLue;
  } else {
    resultat = CreerFichier(FMessageOuverture, AOptionCreation) ? kOuvertureCreee : kOuvertureCreationImpossible;
  }
  if (resultat == kOuvertureLue || resultat == kOuvertureCreee) {
    if (ASauver && (resultat == kOuvertureCreee || FichierARecrire()) && !Enregistrer()) {
      resultat = kOuvertureSauvegardeImpossible;
      FMessageOuverture = FMessageEnregistrement;
    }
  }
  if (resultat != kOuvertureLue && resultat != kOuvertureCreee && !FMessageOuverture.empty()) {
    AfficherErreurSimple(FMessageOuverture);
  }
  return resultat;
}

bool TGestionBaseUtilisateurs::FichierARecrire() {
  // A file just read holds the whole base in the current layout unless it
  // carries commands journalled after its last full write or was read in an
  // older layout: otherwise the start leaves it as it is, byte for byte.
  return FNetBase->EtatInclus(kEtatNetBaseJournalDepuisEcriture) ||
         TypeVersion::Comparer(FNetBase->GetVersionFichierLu(), FNetBase->GetVersionCourante()) < 0;
}

bool TGestionBaseUtilisateurs::Enregistrer() {
  QL_VERIFIER_SEQUENCE(FSequence);
  // Nothing to save without a base loaded on its open file.
  if (!FNetBase || !FNetBase->EtatInclus(kEtatNetBaseChargee)) return true;
  auto* fichier = dynamic_cast<TFichierNetBase*>(FNetBase->GetFichier().Get());
  if (fichier == nullptr || fichier->GetFichierReseau() == nullptr) return true;
  FMessageEnregistrement.clear();
  try {
    EnregistrerNetBase(*FNetBase, *fichier, kModeEcritureFichierUTI, nullptr);
    return true;
  } catch (EResultat& e) {
    // The errors the save gathered, so that the start's report names the
    // cause.
    FMessageEnregistrement = TexteResultatComplet(e.GetResultat(), false, u" - ");
    if (FMessageEnregistrement.empty()) FMessageEnregistrement = e.Message();
    return false;
  } catch (const Exception& e) {
    FMessageEnregistrement = e.Message();
    return false;
  }
}

TStream* TGestionBaseUtilisateurs::GetFluxFichier() {
  QL_VERIFIER_SEQUENCE(FSequence);
  if (!FNetBase) return nullptr;
  auto* fichier = dynamic_cast<TFichierNetBase*>(FNetBase->GetFichier().Get());
  TFichierReseau* reseau = fichier != nullptr ? fichier->GetFichierReseau() : nullptr;
  return reseau != nullptr ? reseau->GetFlux() : nullptr;
}

String TGestionBaseUtilisateurs::GetMessageOuverture() {
  QL_VERIFIER_SEQUENCE(FSequence);
  return FMessageOuverture;
}

// ---- Streams

TCacheFluxBaseUtilisateurs::TBloc TGestionBaseUtilisateurs::BlocConserve(TNetBase& ANetBase,
                                                                          TFichierNetBase& AFichier) {
  TCacheFluxBaseUtilisateurs::TBloc bloc = FCacheFlux.Bloc();
  if (bloc) return bloc;
  FCacheFlux.AvantEcriture();
  // Written straight into the bytes shared afterwards: over the last
  // answer's when no one holds it any more (the records unchanged are
  // already there), else into bytes of their own.
  TFluxOctetsPartages flux;
  if (!FCacheFlux.Recycler(flux)) flux.AjusterCapacite(FTailleDernierBloc + kReserveEtatsServeursFlux);
  TFormateurBinaireLocal formateur(flux, ANetBase.GetContexteSerialisation());
  EcrireNetBase(ANetBase, AFichier, &formateur, kOptionEcritureEnBloc, kModeEcritureFichierUTI, 0, nullptr);
  const int64_t taille = flux.GetSize();
  FTailleDernierBloc = taille;
  const TEncoding* const encodage = formateur.GetEncodage();
  // The servers' states after the block: the whole answer, shared while
  // neither changes.
  if (auto* netBaseUTI = dynamic_cast<TNetBaseUTI*>(&ANetBase)) netBaseUTI->EcrireEtatsServeurs(formateur);
  const uint64_t session = flux.Session();
  TOctetsPartages reponse = flux.Terminer();
  const std::span<const uint8_t> octets = reponse.Octets().first(static_cast<size_t>(taille));
  return FCacheFlux.Conserver({octets, encodage, std::move(reponse)}, session);
}

void TGestionBaseUtilisateurs::EcrireDansFlux(TStream& AFlux) {
  QL_VERIFIER_SEQUENCE(FSequence);
  TNetBase& netBase = NetBaseCourante();
  TFichierNetBase& fichier = Fichier();
  // One length-prefixed block, so that the servers' states follow it. The
  // block only changes with the base: written at the start of a stream it
  // is kept, and served again while the base is unchanged. The servers'
  // states change outside the base's transactions: always written afresh.
  TFormateurBinaireLocal formateur(AFlux, netBase.GetContexteSerialisation());
  if (AFlux.GetPosition() == 0 && FCacheFlux.Utilisable()) {
    const TCacheFluxBaseUtilisateurs::TBloc bloc = BlocConserve(netBase, fichier);
    const auto taille = static_cast<int64_t>(bloc->Octets.size());
    AFlux.AjusterCapacite(taille + kReserveEtatsServeursFlux);
    AFlux.WriteBuffer(bloc->Octets.data(), taille);
    formateur.SetEncodage(bloc->Encodage);
  } else {
    EcrireNetBase(netBase, fichier, &formateur, kOptionEcritureEnBloc, kModeEcritureFichierUTI, 0, nullptr);
  }
  if (auto* netBaseUTI = dynamic_cast<TNetBaseUTI*>(&netBase)) netBaseUTI->EcrireEtatsServeurs(formateur);
}

TOctetsPartages TGestionBaseUtilisateurs::EcrireDansOctets() {
  QL_VERIFIER_SEQUENCE(FSequence);
  TNetBase& netBase = NetBaseCourante();
  TFichierNetBase& fichier = Fichier();
  if (!FCacheFlux.Utilisable()) {
    TFluxOctetsPartages octets;
    EcrireDansFlux(octets);
    return octets.Terminer();
  }
  TMemoryStream flux;
  const TCacheFluxBaseUtilisateurs::TBloc bloc = BlocConserve(netBase, fichier);
  TFormateurBinaireLocal formateur(flux, netBase.GetContexteSerialisation());
  formateur.SetEncodage(bloc->Encodage);
  if (auto* netBaseUTI = dynamic_cast<TNetBaseUTI*>(&netBase)) netBaseUTI->EcrireEtatsServeurs(formateur);
  const std::span<const uint8_t> etats(flux.Memory(), static_cast<size_t>(flux.GetSize()));
  // The answer made with the block while the servers' states are the same;
  // else the kept block copied once, the states after it.
  const std::span<const uint8_t> etatsGardes = bloc->Reponse.Octets().subspan(bloc->Octets.size());
  if (std::equal(etats.begin(), etats.end(), etatsGardes.begin(), etatsGardes.end())) return bloc->Reponse;
  return TOctetsPartages::Composer(bloc->Octets, etats);
}

void TGestionBaseUtilisateurs::LireDepuisFlux(TStream& AFlux) {
  QL_VERIFIER_SEQUENCE(FSequence);
  TNetBase& netBase = NetBaseCourante();
  // A load announces no change.
  FCacheFlux.Invalider();
  AFlux.SetPosition(0);
  const IPtr<TFichierReseau> formateur = TFichierReseau::CreateSurFlux(&AFlux, false);
  const IPtr<IResultat> erreurs = LireNetBase(netBase, Fichier(), formateur, kOptionLectureFluxAgglomere, nullptr);
  if (erreurs && erreurs->EstErreur()) throw EExceptionLectureStream(erreurs);
  if (auto* netBaseUTI = dynamic_cast<TNetBaseUTI*>(&netBase)) netBaseUTI->LireEtatsServeurs(*formateur);
}

// ---- Replacement and import

bool TGestionBaseUtilisateurs::RemplacerFichier(const String& AChemin) {
  QL_VERIFIER_SEQUENCE(FSequence);
  LibererBase();
  InstancierBase(0);
  // The sessions let go of what they hold of the base being replaced.
  if (FNotifieurEvents)
    FNotifieurEvents->GetInvocateur()->InvocateurDe<INotifImpactSessionsUtilisateur>()->SurEvenementImpactantSessions(
        EIS_RemplacementBase);
  const String nom = TPath::NomDe(AChemin);
  String messageLecture;
  bool lu = false;
  String copieLue;
  try {
    // The given file is only read: its bytes are copied beside the user-base
    // file, and that copy is opened (and locked) in its place.
    copieLue = CopierPourLecture(AChemin);
    lu = LireFichier(copieLue, nom, true, {GOF_LectureEcritureExclusive}, messageLecture) == TLecture::Lue;
    if (lu) {
      // The old file is kept, then the new content written at the user
      // base's own path, in the current format.
      SauvegarderCopie();
      const IPtr<IResultat> copie =
          EnregistrerCopieNetBase(NetBaseCourante(), Fichier(), FCheminFichier, kModeEcritureFichierUTI, 0);
      if (copie && copie->EstErreur()) {
        lu = false;
        messageLecture = Format(GestionBaseUtilisateurs_RS_LectureImpossible, nom, copie->GetTexte());
      }
    }
  } catch (const Exception& e) {
    lu = false;
    messageLecture = Format(GestionBaseUtilisateurs_RS_LectureImpossible, nom, e.Message());
  }
  // Whatever happened, the controller goes on with the file at its own path.
  LibererBase();
  if (!copieLue.empty()) SupprimerCopieLue(copieLue);
  InstancierBase(0);
  const bool relu = OuvrirFichier(false, false, false) == kOuvertureLue;
  if (!lu) throw Exception(messageLecture);
  if (!relu) throw Exception(ChargerChaineRessource(GestionBaseUtilisateurs_RS_ErreurRelecture));
  return true;
}

String TGestionBaseUtilisateurs::CopierPourLecture(const String& AChemin) {
  TFileStream source(AChemin, fmOpenRead | fmShareDenyNone);
  const int64_t taille = source.GetSize();
  if (taille > kTailleMaxImport)
    throw Exception(Format(GestionBaseUtilisateurs_RS_FichierTropGrand, TPath::NomDe(AChemin), kTailleMaxImport));
  const String copie = TFile::CreerFichierTemporaire(TPath::DossierDe(FCheminFichier), kPrefixeCopieLue,
                                                     TPath::ExtensionDe(FCheminFichier));
  try {
    TFluxRemplacementFichier cible(copie);
    if (taille > 0) static_cast<void>(cible.CopyFrom(source, taille));
    cible.Valider();
  } catch (...) {
    SupprimerCopieLue(copie);
    throw;
  }
  return copie;
}

void TGestionBaseUtilisateurs::SupprimerCopieLue(const String& ACopie) {
  for (const String& chemin : {ACopie, ACopie + TFichierReseau::kSuffixeVerrou}) {
    try {
      platform::SupprimerFichier(StringVersUtf8(chemin));
    } catch (const platform::ErreurPlateforme&) {
      // A working copy left behind holds nothing the base needs.
    }
  }
}

bool TGestionBaseUtilisateurs::ImporterFichier(const String& AChemin, bool AOptionEtendue) {
  QL_VERIFIER_SEQUENCE(FSequence);
  std::vector<uint8_t> octets;
  {
    TFileStream flux(AChemin, fmOpenRead | fmShareDenyNone);
    const int64_t taille = flux.GetSize();
    if (taille > kTailleMaxImport)
      throw Exception(Format(GestionBaseUtilisateurs_RS_FichierTropGrand, TPath::NomDe(AChemin), kTailleMaxImport));
    octets.resize(static_cast<size_t>(taille));
    if (taille > 0) flux.ReadBuffer(octets.data(), taille);
  }
  TBaseXiUTI* base = GetBase();
  if (base == nullptr) return false;
  TypeOptionsRecuperation options{OR_Creer, OR_MettreAJour, OR_UtilisateurOrphelin};
  if (AOptionEtendue) options.Inclure(OR_PolitiquesSecurite);
  uint32_t groupesCrees = 0;
  uint32_t groupesModifies = 0;
  uint32_t utilisateursCrees = 0;
  uint32_t utilisateursModifies = 0;
  const IPtr<IResultat> resultat = GetServiceBaseUTI<IServiceImportBaseUtilisateurs>(*base)->FusionnerDonnees(
      octets, TypeGenresClientMetier{GCM_ZTB, GCM_VIESCOLAIRE}, options, groupesCrees, groupesModifies,
      utilisateursCrees, utilisateursModifies);
  return !resultat || !resultat->EstErreur();
}

}  // namespace ql
