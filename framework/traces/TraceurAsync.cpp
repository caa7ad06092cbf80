#include "framework/traces/TraceurAsync.h"

#include <algorithm>
#include <chrono>
#include <optional>
#include <utility>
#include <vector>

#include "framework/base/Encodage.h"
#include "framework/base/Exception.h"
#include "framework/base/ExceptionSysteme.h"
#include "framework/base/Format.h"
#include "framework/traces/EchappementJournal.h"
#include "framework/traces/EventLogger.h"
#include "framework/valeurs/Horodatage.h"
#include "platform/systeme/Processus.h"

namespace ql {

namespace {

constexpr auto kDelaiReveil = std::chrono::milliseconds(10000);
// A queue this long wakes the writer before its delay: batches stay small
// and the queue far from its capacity under a steady flow.
constexpr size_t kSeuilReveil = 4096;
constexpr char16_t kExtensionTraces[] = u".log";
// Openings of the day's file tried for one write when it vanishes each time.
constexpr int32_t kOuverturesParEcriture = 3;

bool MemeJour(const TypeSystemTime& A, const TypeSystemTime& B) {
  return A.wYear == B.wYear && A.wMonth == B.wMonth && A.wDay == B.wDay;
}

String AvecBarreFinaleDossier(String ADossier) {
  if (ADossier.empty() || ADossier.back() != u'/') ADossier += u'/';
  return ADossier;
}

// "hh:nn:ss.zzzZ " in front of a line, written digit by digit: the writer
// spends its time here for every trace.
void AjouterHeure(std::string& ATampon, const TypeSystemTime& AHeure) {
  const auto deuxChiffres = [&ATampon](unsigned AValeur) {
    ATampon += static_cast<char>('0' + AValeur / 10 % 10);
    ATampon += static_cast<char>('0' + AValeur % 10);
  };
  deuxChiffres(AHeure.wHour);
  ATampon += ':';
  deuxChiffres(AHeure.wMinute);
  ATampon += ':';
  deuxChiffres(AHeure.wSecond);
  ATampon += '.';
  ATampon += static_cast<char>('0' + AHeure.wMilliseconds / 100 % 10);
  deuxChiffres(AHeure.wMilliseconds % 100);
  ATampon += "Z ";
}

void AjouterLigneTrace(std::string& ATampon, const TypeSystemTime& AHeure, StringView ATexte) {
  AjouterHeure(ATampon, AHeure);
  // A line break inside a trace would start a line of its own, which outside
  // text could forge: the trace is escaped to stay one line.
  String echappe;
  AjouterUtf8(ATampon, EchapperSurUneLigne(ATexte, echappe) ? StringView(echappe) : ATexte);
  ATampon += "\r\n";
}

// The event log of a tracer created without one: named after the program.
std::shared_ptr<TEventLogger> JournalEvenementsParDefaut() {
  String executable;
  try {
    executable = Utf8VersString(platform::CheminExecutable());
  } catch (...) {
  }
  return std::make_shared<TEventLogger>(executable, String());
}

}  // namespace

// ---------------------------------------------------------------------------
// TLotTraces

void TLotTraces::Ajouter(const TypeSystemTime& ADateUtc, StringView ATrace) {
  const size_t debut = FTextes.size();
  FTextes.append(ATrace);
  try {
    FEntrees.push_back(TEntree{ADateUtc, debut, ATrace.size()});
  } catch (...) {
    FTextes.resize(debut);
    throw;
  }
}

void TLotTraces::AjouterLot(const TLotTraces& ALot) {
  FEntrees.reserve(FEntrees.size() + ALot.Nombre());
  for (size_t i = 0; i < ALot.Nombre(); ++i) Ajouter(ALot.Date(i), ALot.Texte(i));
}

StringView TLotTraces::Texte(size_t AIndice) const {
  const TEntree& entree = FEntrees[FPremier + AIndice];
  return StringView(FTextes).substr(entree.Debut, entree.Longueur);
}

void TLotTraces::RetirerPremiers(size_t ANombre) {
  FPremier += std::min(ANombre, Nombre());
  if (FPremier == FEntrees.size()) {
    Vider();
  } else if (FPremier >= 64 && FPremier * 2 >= FEntrees.size()) {
    // At least as many forgotten as kept: moving the kept ones costs no
    // more than forgetting the others did.
    Compacter();
  }
}

void TLotTraces::Compacter() {
  const size_t debutTextes = FEntrees[FPremier].Debut;
  FEntrees.erase(FEntrees.begin(), FEntrees.begin() + static_cast<std::ptrdiff_t>(FPremier));
  FTextes.erase(0, debutTextes);
  for (TEntree& entree : FEntrees) entree.Debut -= debutTextes;
  FPremier = 0;
}

void TLotTraces::Vider() {
  FEntrees.clear();
  FTextes.clear();
  FPremier = 0;
}

void TLotTraces::LibererMemoire() {
  std::vector<TEntree>().swap(FEntrees);
  String().swap(FTextes);
  FPremier = 0;
}

void TLotTraces::Echanger(TLotTraces& AAutre) noexcept {
  FEntrees.swap(AAutre.FEntrees);
  FTextes.swap(AAutre.FTextes);
  std::swap(FPremier, AAutre.FPremier);
}

// ---------------------------------------------------------------------------
// TThreadTraceurAsync

TThreadTraceurAsync::TThreadTraceurAsync(String ANomDossier, int32_t ANbFichiersMax, size_t ACapaciteFile,
                                         std::shared_ptr<TEventLogger> AJournalEvenements,
                                         std::function<void(const String&)> ASurFichierOuvert)
    : TQLThread(nullptr, false),
      FNomDossier(AvecBarreFinaleDossier(std::move(ANomDossier))),
      FNbFichiersMax(std::max(ANbFichiersMax, 1)),
      FCapaciteFile(std::max<size_t>(ACapaciteFile, 1)),
      FJournalEvenements(AJournalEvenements ? std::move(AJournalEvenements) : JournalEvenementsParDefaut()),
      FSurFichierOuvert(std::move(ASurFichierOuvert)) {}

TThreadTraceurAsync::~TThreadTraceurAsync() {
  // Execute uses the members below: the thread ends before they go.
  ArreterEtAttendre();
}

void TThreadTraceurAsync::AjouterTrace(const TypeSystemTime& ADateUtc, StringView ATrace) {
  bool reveiller = false;
  {
    std::lock_guard verrou(FSectionCritique);
    try {
      if (FDatesEtTraces.Nombre() >= FCapaciteFile) {
        FDatesEtTraces.RetirerPremiers(1);
        ++FNbPerduesNonSignalees;
        ++FNbTracesPerdues;
      }
      FDatesEtTraces.Ajouter(ADateUtc, ATrace);
      reveiller = FDatesEtTraces.Nombre() == std::min(kSeuilReveil, (FCapaciteFile + 1) / 2);
      if (reveiller) FReveilDemande = true;
    } catch (...) {
      // Out of memory: this trace is lost, and counted.
      ++FNbPerduesNonSignalees;
      ++FNbTracesPerdues;
    }
  }
  if (reveiller) FEvenementArretDemande.notify_one();
}

void TThreadTraceurAsync::DemanderArret() {
  {
    std::lock_guard verrou(FSectionCritique);
    FArretDemande = true;
  }
  FEvenementArretDemande.notify_all();
}

String TThreadTraceurAsync::GetAvantDernierFichier() {
  std::lock_guard verrou(FSectionCritique);
  return FAvantDernierFichier;
}

bool TThreadTraceurAsync::AttendreEcriture() {
  std::unique_lock verrou(FSectionCritique);
  if (FEcrivainTermine) return false;
  const uint64_t demande = ++FDemandesEcriture;
  FReveilDemande = true;
  FEvenementArretDemande.notify_all();
  FEcritureTerminee.wait(verrou, [&] { return FEcrituresFaites >= demande || FEcrivainTermine; });
  return FEcrituresFaites >= demande && !FResteAEcrire;
}

int64_t TThreadTraceurAsync::NbTracesPerdues() {
  std::lock_guard verrou(FSectionCritique);
  return FNbTracesPerdues;
}

bool TThreadTraceurAsync::EnErreur() {
  std::lock_guard verrou(FSectionCritique);
  return FEnErreur;
}

void TThreadTraceurAsync::CompterTracePerdue() noexcept {
  std::lock_guard verrou(FSectionCritique);
  ++FNbPerduesNonSignalees;
  ++FNbTracesPerdues;
}

void TThreadTraceurAsync::Execute() {
  try {
    try {
      AppelerPlateforme([this] { platform::CreerDossierEtParents(StringVersUtf8(FNomDossier)); });
    } catch (const std::exception& erreur) {
      // Tried again before each file is opened.
      SignalerErreur(MessageException(erreur));
    }
    for (;;) {
      bool arret = false;
      uint64_t demande = 0;
      PrendreLot(arret, demande);
      const bool reste = !FEnAttente.EstVide() && !EcrireEnAttente();
      {
        std::lock_guard verrou(FSectionCritique);
        FEcrituresFaites = demande;
        FResteAEcrire = reste;
      }
      FEcritureTerminee.notify_all();
      if (arret) break;
    }
    if (!FEnAttente.EstVide()) {
      FJournalEvenements->EcrireMessageErreur(
          Format(TraceurAsync_RS_TracesNonEcrites, static_cast<int64_t>(FEnAttente.Nombre()), FNomDossier));
    }
  } catch (...) {
    FermerFichier();
    MarquerFin();
    throw;
  }
  FermerFichier();
  MarquerFin();
}

void TThreadTraceurAsync::MarquerFin() noexcept {
  {
    std::lock_guard verrou(FSectionCritique);
    FEcrivainTermine = true;
  }
  FEcritureTerminee.notify_all();
}

void TThreadTraceurAsync::PrendreLot(bool& AArret, uint64_t& ADemande) {
  // The buffer handed to the callers keeps its memory while traces flow (no
  // allocation, no page to fault in); once the flow has calmed down (a batch
  // under the wake-up threshold), a burst's large buffer is given back.
  FLotLibre.Vider();
  if (FTailleDernierLot < kSeuilReveil && FLotLibre.Capacite() > 4 * kSeuilReveil) FLotLibre.LibererMemoire();
  int64_t perdues = 0;
  {
    std::unique_lock verrou(FSectionCritique);
    FEvenementArretDemande.wait_for(verrou, kDelaiReveil, [this] { return FArretDemande || FReveilDemande; });
    FReveilDemande = false;
    AArret = FArretDemande;
    ADemande = FDemandesEcriture;
    FLotLibre.Echanger(FDatesEtTraces);
    perdues = std::exchange(FNbPerduesNonSignalees, 0);
  }
  FTailleDernierLot = FLotLibre.Nombre();
  FPerduesAEcrire += perdues;
  if (FEnAttente.EstVide()) {
    FEnAttente.Echanger(FLotLibre);
  } else {
    // Traces kept after a failure: the new ones go after them.
    FEnAttente.AjouterLot(FLotLibre);
  }
  // Kept and new traces count against the same capacity.
  if (FEnAttente.Nombre() > FCapaciteFile) {
    const size_t enTrop = FEnAttente.Nombre() - FCapaciteFile;
    FEnAttente.RetirerPremiers(enTrop);
    FPerduesAEcrire += static_cast<int64_t>(enTrop);
    std::lock_guard verrou(FSectionCritique);
    FNbTracesPerdues += static_cast<int64_t>(enTrop);
  }
}

bool TThreadTraceurAsync::EcrireEnAttente() {
  try {
    while (FNbDansTampon < FEnAttente.Nombre()) {
      const TypeSystemTime date = FEnAttente.Date(FNbDansTampon);
      if (!FFichier || !MemeJour(date, FDateFichier)) {
        EcrireTampon();
        FermerFichier();
        OuvrirFichier(date);
      }
      if (FTampon.empty() && FPerduesAEcrire > 0) {
        // The dropped traces were the oldest: their count goes first.
        AjouterLigneTrace(FTampon, date, Format(TraceurAsync_RS_TracesPerdues, FPerduesAEcrire));
        FPerduesDansTampon = FPerduesAEcrire;
      }
      AjouterLigneTrace(FTampon, date, FEnAttente.Texte(FNbDansTampon));
      ++FNbDansTampon;
    }
    EcrireTampon();
  } catch (const std::exception& erreur) {
    FermerFichier();
    SignalerErreur(MessageException(erreur));
    return false;
  }
  SignalerReprise();
  return true;
}

void TThreadTraceurAsync::EcrireTampon() {
  if (FTampon.empty()) return;
  // A file removed or replaced under the writer (its folder deleted, even
  // right after it was opened) would swallow the lines: the day's file is
  // opened again, created when missing. One that vanishes at each opening is
  // a failure: the lines stay kept and the failure is reported.
  for (int32_t ouverture = 0; !FichierEnPlace(); ++ouverture) {
    if (ouverture == kOuverturesParEcriture)
      throw EFileStreamError(Format(TraceurAsync_RS_FichierDisparu, FNomFichierOuvert));
    FFichier.reset();
    OuvrirFichier(FDateFichier);
  }
  const int64_t taille = FFichier->Seek(0, soEnd);
  try {
    FFichier->WriteBuffer(FTampon.data(), static_cast<int64_t>(FTampon.size()));
  } catch (...) {
    // A part written before the failure would be written twice by the next
    // attempt: it is taken back.
    try {
      FFichier->SetSize(taille);
    } catch (...) {
    }
    throw;
  }
  FEnAttente.RetirerPremiers(FNbDansTampon);
  FNbDansTampon = 0;
  FTampon.clear();
  FPerduesAEcrire -= FPerduesDansTampon;
  FPerduesDansTampon = 0;
}

void TThreadTraceurAsync::OuvrirFichier(const TypeSystemTime& ADate) {
  const String nom = FNomDossier + Format(u"%.4d-%.2d-%.2d", ADate.wYear, ADate.wMonth, ADate.wDay) +
                     kExtensionTraces;
  // The folder may have been removed since the start, or never made.
  AppelerPlateforme([this] { platform::CreerDossierEtParents(StringVersUtf8(FNomDossier)); });
  Purger(nom);
  std::unique_ptr<TFileStream> fichier = TFileStream::OuvrirEnAjout(nom, fmShareDenyWrite);
  // A new file (or one left empty by a failed first write) starts with the
  // byte-order mark; a file reopened later in the day gets none.
  if (fichier->GetPosition() == 0) {
    const std::vector<uint8_t> marque = TEncoding::UTF8()->GetPreamble();
    fichier->WriteBuffer(marque.data(), static_cast<int64_t>(marque.size()));
  }
  if (FSurFichierOuvert) FSurFichierOuvert(nom);
  // The identity of the file opened, not of whatever the name leads to by
  // now: a file removed right after its opening is seen as gone.
  FIdentiteFichier = fichier->Identite();
  FFichier = std::move(fichier);
  FNomFichierOuvert = nom;
  FDateFichier = ADate;
}

bool TThreadTraceurAsync::FichierEnPlace() const {
  if (!FFichier) return false;
  const std::optional<platform::TIdentiteFichier> surDisque =
      platform::IdentiteFichier(StringVersUtf8(FNomFichierOuvert));
  return surDisque.has_value() && *surDisque == FIdentiteFichier;
}

void TThreadTraceurAsync::FermerFichier() {
  FFichier.reset();
  FNomFichierOuvert.clear();
  FTampon.clear();
  FNbDansTampon = 0;
  FPerduesDansTampon = 0;
}

void TThreadTraceurAsync::Purger(const String& ANomFichier) {
  std::vector<String> noms;
  try {
    for (const platform::TEntreeDossier& entree : platform::ListerDossier(StringVersUtf8(FNomDossier))) {
      if (entree.EstDossier) continue;
      const String nom = FNomDossier + Utf8VersString(entree.Nom);
      if (nom.ends_with(kExtensionTraces) && nom != ANomFichier) noms.push_back(nom);
    }
  } catch (...) {
    return;  // a folder that cannot be listed is not purged
  }
  // "yyyy-mm-dd" names: the name order is the order of the days.
  std::sort(noms.begin(), noms.end());
  if (!noms.empty()) {
    std::lock_guard verrou(FSectionCritique);
    FAvantDernierFichier = noms.back();
  }
  const size_t nombre = noms.size();
  if (nombre < static_cast<size_t>(FNbFichiersMax)) return;
  for (size_t i = 0; i < nombre - static_cast<size_t>(FNbFichiersMax) + 1; ++i) {
    try {
      platform::SupprimerFichier(StringVersUtf8(noms[i]));
    } catch (...) {
      // The file stays.
    }
  }
}

void TThreadTraceurAsync::SignalerErreur(const String& ACause) {
  {
    std::lock_guard verrou(FSectionCritique);
    if (FEnErreur) return;  // told once, until writing resumes
    FEnErreur = true;
  }
  FJournalEvenements->EcrireMessageErreur(
      Format(TraceurAsync_RS_EcritureImpossible, FNomDossier, ACause));
}

void TThreadTraceurAsync::SignalerReprise() {
  {
    std::lock_guard verrou(FSectionCritique);
    if (!FEnErreur) return;
    FEnErreur = false;
  }
  FJournalEvenements->EcrireMessageInformation(
      Format(TraceurAsync_RS_EcritureReprise, FNomDossier));
}

// ---------------------------------------------------------------------------
// TTraceurAsync

TTraceurAsync::TTraceurAsync(String ANomDossier, int32_t ANbFichiersMax, TOptionsTraceurAsync AOptions)
    : TObjetInterfacable(false),
      FHorloge(AOptions.Horloge ? std::move(AOptions.Horloge) : THorlogeUtc(&GetHorodatageUtcMs)),
      FThread(new TThreadTraceurAsync(std::move(ANomDossier), ANbFichiersMax, AOptions.CapaciteFile,
                                      std::move(AOptions.JournalEvenements), std::move(AOptions.SurFichierOuvert))) {
  FThread->Start();
}

TTraceurAsync::~TTraceurAsync() = default;

void TTraceurAsync::Tracer(StringView ATrace) {
  try {
    FThread->AjouterTrace(HorodatageUtcMsEnSystemTime(FHorloge()), ATrace);
  } catch (...) {
    FThread->CompterTracePerdue();
  }
}

String TTraceurAsync::GetAvantDernierFichier() {
  return FThread->GetAvantDernierFichier();
}

bool TTraceurAsync::AttendreEcriture() {
  return FThread->AttendreEcriture();
}

int64_t TTraceurAsync::NbTracesPerdues() {
  return FThread->NbTracesPerdues();
}

bool TTraceurAsync::EnErreur() {
  return FThread->EnErreur();
}

}  // namespace ql
