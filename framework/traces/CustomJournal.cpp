/*
 * Writes journal lines to a text file through a cached formatter, and lists, deletes and purges
 * the files of the journal's folder. Ecrire, EcrireJson and EcrireFormat drop their text while the
 * journal is inactive and otherwise end in EcrireLigne, while EcrireTexte does the file work.
 * FSection guards the header, the formatter cache and the last file name, which change together;
 * the active flag, the indentation and the size limit are atomics used without it.
 */
#include "framework/traces/CustomJournal.h"

#include <algorithm>

#include "framework/base/Exception.h"
#include "framework/base/ExceptionSysteme.h"
#include "framework/base/TextesBibliotheque.h"
#include "framework/base/ValeurJson.h"
#include "framework/serialisation/formateurs/CacheFormateurFichierTexte.h"
#include "framework/systeme/QLPath.h"
#include "framework/traces/GestionPeriodiciteJournal.h"
#include "framework/traces/NiveauIndentation.h"
#include "framework/valeurs/Horodatage.h"
#include "platform/fichiers/OperationsDossiers.h"

namespace ql {

namespace {

constexpr int64_t kOctetsParMo = 1048576;

}  // namespace

// FDossier and FExtension are cut from the member FNomFichier, since the parameter has been moved
// from by then; FNomFichier must therefore stay declared before them.
TCustomJournal::TCustomJournal(String ANom, String ANomFichier, TypeTriFichiersJournal ATri,
                               bool ALibererALaDerniereReference, bool AActif, int32_t ATailleMaxMo,
                               int32_t ADureeConservation)
    : TImplemente(ALibererALaDerniereReference),
      FNom(std::move(ANom)),
      FNomFichier(std::move(ANomFichier)),
      FDossier(TPath::DossierDe(FNomFichier)),
      FExtension(TPath::ExtensionDe(FNomFichier)),
      FActif(AActif),
      FTailleMaxMo(ATailleMaxMo),
      FDureeConservation(ADureeConservation),
      FTri(ATri) {}

TCustomJournal::~TCustomJournal() = default;

void TCustomJournal::Ecrire(StringView ATexte) {
  if (GetActif()) EcrireLigne(ATexte);
}

void TCustomJournal::EcrireJson(TValeurJson AJson) {
  if (!GetActif()) return;
  // Texts that are not valid UTF-8 are written with U+FFFD rather than
  // failing the line.
  EcrireLigne(Utf8VersString(AJson.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace)));
}

void TCustomJournal::EcrireFormat(TPatternExecution AFormat, std::initializer_list<TVarRec> aArgs) {
  // Tested before Format, so that an inactive journal does not pay for the formatting; Ecrire
  // tests again.
  if (GetActif()) Ecrire(Format(AFormat, aArgs));
}

void TCustomJournal::Indenter() {
  FIndentation.fetch_add(2, std::memory_order_relaxed);
}

void TCustomJournal::Desindenter() {
  RetirerNiveauIndentation(FIndentation);
}

void TCustomJournal::SetActif(bool AValeur) {
  FActif.store(AValeur, std::memory_order_relaxed);
}

void TCustomJournal::SetEntete(StringView ATexte) {
  std::lock_guard verrou(FSection);
  // An unchanged header keeps the current cache.
  if (FEntete == ATexte) return;
  FEntete = String(ATexte);
  // The cache carries the header it was made with: the next write makes a
  // new one.
  FCacheFormateur.reset();
  FDernierFichier.clear();
}

String TCustomJournal::EspacesIndentation() const {
  // Two spaces per level, so three calls of Indenter give six; a negative count gives none.
  return String(static_cast<size_t>(std::max(Indentation(), 0)), u' ');
}

String TCustomJournal::GetNomFichier() {
  return FNomFichier;
}

void TCustomJournal::EcrireTexte(StringView ATexte) {
  EcrireTexte(ATexte, {});
}

void TCustomJournal::EcrireTexte(StringView ATexte, StringView AFermeture) {
  std::lock_guard verrou(FSection);
  try {
    if (!FCacheFormateur) {
      // The line break is added only to a real header, so an empty one does not put a blank line
      // at the top.
      FCacheFormateur =
          std::make_unique<TCacheFormateurFichierTexte>(FEntete.empty() ? String() : FEntete + u"\r\n");
    }
    const String nom = GetNomFichier();
    // The folder and purge work is done only when the name differs from the last one written, not
    // at each line.
    if (nom != FDernierFichier) {
      const String dossier = TPath::DossierDe(nom);
      try {
        if (!dossier.empty()) platform::CreerDossierEtParents(StringVersUtf8(dossier));
      } catch (...) {
        // Not reported by itself: opening the file fails next.
      }
      // Purges only when a file is about to be created, before it exists, so the new file is not
      // among those listed. FSection is already held here; Purger takes no lock itself.
      if (!TPath::Exists(nom)) Purger();
    }
    FDernierFichier = nom;
    FCacheFormateur->EcrireLigneAvantFermeture(nom, ATexte, AFermeture);
  } catch (...) {
    // The next write starts again from the folder.
    FDernierFichier.clear();
    throw;
  }
}

std::vector<TypeInfosFichier> TCustomJournal::ListerFichiers() {
  std::vector<TypeInfosFichier> fichiers;
  const std::string dossier = FDossier.empty() ? "." : StringVersUtf8(FDossier);
  if (!platform::EstDossier(dossier)) return fichiers;  // nothing written yet
  const std::vector<platform::TEntreeDossier> entrees =
      AppelerPlateforme([&dossier] { return platform::ListerDossier(dossier); });
  const auto avant = [this](const TypeInfosFichier& A, const TypeInfosFichier& B) {
    return FTri == tfjParDate ? A.Date < B.Date : A.Nom < B.Nom;
  };
  for (const platform::TEntreeDossier& entree : entrees) {
    if (entree.EstDossier) continue;
    TypeInfosFichier infos;
    infos.Nom = Utf8VersString(entree.Nom);
    // Nom keeps its extension here, whereas NomFichierComplet appends it to the name it receives.
    if (!infos.Nom.ends_with(FExtension)) continue;
    infos.Date = HorodatageUtcMsEnDateTime(FileTimeEnHorodatageUtcMs(entree.DerniereEcriture), false);
    infos.Taille = entree.Taille;
    // Binary insertion: an entry goes before those it compares equal to.
    fichiers.insert(std::lower_bound(fichiers.begin(), fichiers.end(), infos, avant), std::move(infos));
  }
  return fichiers;
}

String TCustomJournal::NomFichierComplet(StringView ANom) {
  // A name from outside (a consultation page) must not reach another folder.
  if (ANom.find(u'/') != StringView::npos || ANom.find(u'\0') != StringView::npos) {
    throw EArgumentException(ChargerChaineRessource(TextesBibliotheque_RS_ArgumentNonValide));
  }
  return FDossier + String(ANom) + FExtension;
}

void TCustomJournal::SupprimerFichier(StringView ANom) {
  std::lock_guard verrou(FSection);
  try {
    const String nom = NomFichierComplet(ANom);
    // Dropped before the deletion when it is on this very file; the next write makes a new one.
    if (FCacheFormateur && FCacheFormateur->NomFichier() == nom) FCacheFormateur.reset();
    platform::SupprimerFichier(StringVersUtf8(nom));
  } catch (...) {
    // The file stays.
  }
}

bool TCustomJournal::Purger() {
  // Widened before multiplying: 2048 Mo is 2147483648 bytes, one more than a 32-bit integer holds.
  // A limit of zero or less turns purging off.
  const int64_t limite = static_cast<int64_t>(FTailleMaxMo.load(std::memory_order_relaxed)) * kOctetsParMo;
  if (limite <= 0) return false;
  try {
    std::vector<TFichierAPurger> fichiers;
    for (const TypeInfosFichier& fichier : ListerFichiers()) {
      // The files are passed on in the order of ListerFichiers, ascending by date or by name
      // according to FTri.
      fichiers.push_back({FDossier + fichier.Nom, fichier.Taille});
    }
    return PurgerFichiers(fichiers, limite);
  } catch (...) {
    // A folder that cannot be listed is not purged.
    return false;
  }
}

}  // namespace ql
