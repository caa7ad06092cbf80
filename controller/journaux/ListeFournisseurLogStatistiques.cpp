/*
 * Holds reference-counted log providers behind one mutex and exports their files from a snapshot
 * of that list. Each file is copied to a temporary file, the copy is encrypted to its destination,
 * then deleted whether or not the encryption succeeded. Errors are gathered in one string per
 * provider and written to the journal before the next provider starts. Fermer empties the list and
 * drops the services, after which a transfer returns at once.
 */
#include "controller/journaux/ListeFournisseurLogStatistiques.h"

#include <algorithm>

#include "controller/journaux/ChiffrementArchive.h"
#include "framework/base/Exception.h"
#include "framework/base/Flux.h"
#include "framework/base/Format.h"
#include "framework/base/TextesBibliotheque.h"
#include "framework/systeme/QLPath.h"
#include "platform/fichiers/OperationsDossiers.h"

namespace ql {

namespace {

// Deletes a temporary copy of the transfer; one that is already gone (or
// that cannot be deleted, left to the process's temporary folder) is no error.
void SupprimerCopieTransfert(const String& AFichier) noexcept {
  // The function is noexcept and one caller runs it just before a rethrow: an exception leaving it
  // would end the process instead of letting the first error through.
  try {
    platform::SupprimerFichier(StringVersUtf8(AFichier));
  } catch (...) {
  }
}

}  // namespace

TListeFournisseurLogStatistiques::TListeFournisseurLogStatistiques(
    IPtr<IDossierSpecial> ADossiers, IPtr<IAdminJournalEvenement> AJournal,
    IPtr<IFournisseurFichierTemporaireApplicatif> AFichiersTemporaires,
    IPtr<IGestionChiffrementAsymCertificatBasNiveauLocal> AChiffrement, String ASousDossierExport, uint8_t AProduit)
    : TImplemente(true),
      FDossiers(std::move(ADossiers)),
      FJournal(std::move(AJournal)),
      FFichiersTemporaires(std::move(AFichiersTemporaires)),
      FChiffrement(std::move(AChiffrement)),
      FSousDossierExport(std::move(ASousDossierExport)),
      FProduit(AProduit) {}

void TListeFournisseurLogStatistiques::Ajouter(const IPtr<IFournisseurLogStatistiques>& AFournisseur) {
  // TransfererLogHier calls through the entries without a null test; this refusal keeps null out
  // of the list.
  if (!AFournisseur) return;
  platform::TPriseMutex prise(FVerrou);
  // Duplicates are not looked for: a provider added twice is transferred twice, and one Retirer
  // takes away only its first entry.
  FFournisseurs.push_back(AFournisseur);
}

void TListeFournisseurLogStatistiques::Retirer(const IPtr<IFournisseurLogStatistiques>& AFournisseur) {
  // Locals are destroyed in reverse order, so this one must stay declared before the lock.
  // Otherwise the last reference could go while the mutex is held, and a provider's destructor
  // calling back into this list would find it locked.
  IPtr<IFournisseurLogStatistiques> retire;  // released once the lock is given back
  platform::TPriseMutex prise(FVerrou);
  const auto trouve = std::find(FFournisseurs.begin(), FFournisseurs.end(), AFournisseur);
  if (trouve == FFournisseurs.end()) return;
  retire = std::move(*trouve);
  FFournisseurs.erase(trouve);
}

void TListeFournisseurLogStatistiques::Vider() {
  std::vector<IPtr<IFournisseurLogStatistiques>> retires;  // released once the lock is given back
  platform::TPriseMutex prise(FVerrou);
  retires.swap(FFournisseurs);
}

int32_t TListeFournisseurLogStatistiques::GetNombre() {
  platform::TPriseMutex prise(FVerrou);
  return static_cast<int32_t>(FFournisseurs.size());
}

std::vector<IPtr<IFournisseurLogStatistiques>> TListeFournisseurLogStatistiques::Fournisseurs() {
  platform::TPriseMutex prise(FVerrou);
  // The copy is made before the lock is released, so the caller can walk it while other threads
  // add or remove providers.
  return FFournisseurs;
}

IPtr<IFournisseurLogStatistiques> TListeFournisseurLogStatistiques::GetFournisseur(int32_t AIndice) {
  platform::TPriseMutex prise(FVerrou);
  // With three providers, 0 to 2 pass while -1 and 3 raise.
  if (AIndice < 0 || static_cast<size_t>(AIndice) >= FFournisseurs.size()) {
    throw EArgumentOutOfRangeException(ChargerChaineRessource(TextesBibliotheque_RS_ArgumentNonValide));
  }
  return FFournisseurs[static_cast<size_t>(AIndice)];
}

void TListeFournisseurLogStatistiques::TransfererLogHier(StringView ADossierExport, int32_t ANbJours) {
  if (!FChiffrement || !FFichiersTemporaires) return;  // closed
  TChiffrementArchive chiffrement(FChiffrement, FFichiersTemporaires, kTailleBlocArchiveChiffree,
                                  static_cast<TypeProduitQuorlane>(FProduit), false);
  // A provider that goes meanwhile is still asked: the copy holds it.
  const std::vector<IPtr<IFournisseurLogStatistiques>> fournisseurs = Fournisseurs();
  for (const IPtr<IFournisseurLogStatistiques>& fournisseur : fournisseurs) {
    String erreur;
    try {
      const String destination =
          TPath::Combine({String(ADossierExport), FSousDossierExport, fournisseur->GetNomDossier()});
      for (const String& fichier : fournisseur->GetFichiersDuJour(ANbJours)) {
        // A file that is named but absent is skipped without an error.
        if (!TPath::Exists(fichier)) continue;
        try {
          // Tested for each file that exists, so a provider with nothing to export leaves no empty
          // folder behind.
          if (!platform::EstDossier(StringVersUtf8(destination))) {
            platform::CreerDossierEtParents(StringVersUtf8(destination));
          }
        } catch (...) {
          erreur = Format(ListeFournisseurLogStatistiques_RS_CreationRepertoireImpossible, destination);
          // The next file tries to create the folder again.
          continue;
        }
        const String temporaire = FFichiersTemporaires->NouveauNomFichier(TPath::ExtensionDe(fichier));
        try {
          // Sharing is left open so that a log another program still holds for writing can be
          // read; the encryption then works on a copy that no longer changes.
          TFileStream source(fichier, fmOpenRead | fmShareDenyNone);
          TFileStream copie(temporaire, fmCreate);
          copie.CopyFrom(source, 0);
        } catch (const std::exception& e) {
          erreur = Format(ListeFournisseurLogStatistiques_RS_CopieTemporaireImpossible, MessageException(e));
          // Both streams were closed when the try block was left, so the copy can be deleted here.
          SupprimerCopieTransfert(temporaire);
          continue;
        }
        try {
          // The "s" follows the whole name: "a.log" becomes "a.logs".
          chiffrement.Chiffrer(temporaire, u"", TPath::Combine({destination, TPath::NomDe(fichier) + u"s"}),
                               SCC_CertificatConfigure);
        } catch (...) {
          SupprimerCopieTransfert(temporaire);
          // The rethrow reaches the provider's handler below, so a failed encryption gives up that
          // provider's remaining files, whereas a failed folder or copy only skips one file.
          throw;
        }
        SupprimerCopieTransfert(temporaire);
      }
    } catch (const std::exception& e) {
      erreur = MessageException(e);
    }
    if (erreur.empty() || !FJournal) continue;
    try {
      FJournal->AjouterEvenement({String(kCategorieErreurTransfertLog)}, kNiveauErreurTransfertLog,
                                 Format(ListeFournisseurLogStatistiques_RS_PrefixeErreur, erreur));
    } catch (...) {
      // The next provider follows in every case.
    }
  }
}

void TListeFournisseurLogStatistiques::Fermer() {
  Vider();
  // TransfererLogHier tests this pointer and the next one to know that the list is closed.
  FChiffrement = nullptr;
  FFichiersTemporaires = nullptr;
  FJournal = nullptr;
  FDossiers = nullptr;
}

}  // namespace ql
