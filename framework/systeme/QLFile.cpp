/*
 * Answers questions about files, compares them, formats sizes and creates temporary files on top
 * of the platform's file layer. Write access is tested by really opening or creating a file rather
 * than by reading permissions. GetSize and the write tests turn failures into a return value,
 * whereas SetLastWriteTime, SameFile and the temporary file methods let them reach the caller.
 * Temporary names are drawn by one method and claimed by another, which retries on a collision.
 */
#include "framework/systeme/QLFile.h"

#include <optional>
#include <vector>

#include "framework/base/ExceptionSysteme.h"
#include "framework/base/Format.h"
#include "framework/serialisation/MetaInfo.h"
#include "framework/systeme/QLPath.h"
#include "framework/valeurs/Horodatage.h"
#include "platform/base/ErreurPlateforme.h"
#include "platform/fichiers/Fichier.h"
#include "platform/fichiers/OperationsDossiers.h"
#include "platform/fichiers/SurveillanceFichiers.h"
#include "platform/fichiers/TempsFichier.h"
#include "platform/systeme/Processus.h"

namespace ql {

namespace {

// How many names GetNomFichierTemporaire draws before it gives up.
constexpr int kEssaisNomFichierTemporaire = 6;

std::vector<uint8_t> LireFichierEntierQLFile(const std::string& AChemin) {
  platform::TFichier fichier(AChemin, platform::TAccesFichier::Lecture, platform::TCreationFichier::OuvrirExistant,
                             platform::TPartageFichier::Aucun);
  std::vector<uint8_t> octets(static_cast<size_t>(fichier.Taille()));
  // Trims the buffer to the bytes actually read, which may be fewer than the size announced.
  octets.resize(static_cast<size_t>(fichier.Lire(octets.data(), static_cast<int64_t>(octets.size()))));
  return octets;
}

}  // namespace

// Zero means either an empty file or one that could not be opened.
int64_t TFile::GetSize(StringView APath) {
  const std::string chemin = StringVersUtf8(APath);
  try {
    platform::TFichier fichier(chemin, platform::TAccesFichier::Lecture, platform::TCreationFichier::OuvrirExistant,
                               platform::TPartageFichier::Aucun);
    return fichier.Taille();
  } catch (const platform::ErreurPlateforme&) {
    return 0;
  }
}

TDateTime TFile::LastWriteTime(StringView APath) {
  const std::optional<uint64_t> date = platform::DateDerniereEcritureFichier(StringVersUtf8(APath));
  // A file whose date cannot be obtained yields 0, which callers must not take for a real date.
  if (!date) return 0;
  return HorodatageUtcMsEnDateTime(FileTimeEnHorodatageUtcMs(*date), false);
}

void TFile::SetLastWriteTime(StringView APath, TDateTime ADate) {
  // One millisecond is 10,000 intervals, so 1,500 ms becomes 15,000,000. A negative timestamp is
  // brought to 0 first, as the unsigned conversion would make it a huge date.
  const int64_t horodatage = DateTimeEnHorodatageUtcMs(ADate, false);
  // File times count 100 ns intervals from the timestamps' origin.
  const uint64_t fileTime = static_cast<uint64_t>(horodatage < 0 ? 0 : horodatage) * 10000u;
  const std::string chemin = StringVersUtf8(APath);
  AppelerPlateforme([&] { platform::ChangerDateDerniereEcriture(chemin, fileTime); });
}

// Compares content, not identity: two separate files with equal bytes are the same here. Sizes are
// compared first to avoid loading files that must differ. The inner block closes both files before
// they are reopened without sharing. Both contents are then held in memory at once.
bool TFile::SameFile(StringView APath1, StringView APath2) {
  return AppelerPlateforme([&] {
    const std::string chemin1 = StringVersUtf8(APath1), chemin2 = StringVersUtf8(APath2);
    {
      platform::TFichier fichier1(chemin1, platform::TAccesFichier::Lecture,
                                  platform::TCreationFichier::OuvrirExistant, platform::TPartageFichier::Aucun);
      platform::TFichier fichier2(chemin2, platform::TAccesFichier::Lecture,
                                  platform::TCreationFichier::OuvrirExistant, platform::TPartageFichier::Aucun);
      if (fichier1.Taille() != fichier2.Taille()) return false;
    }
    return LireFichierEntierQLFile(chemin1) == LireFichierEntierQLFile(chemin2);
  });
}

// A path that already has a folder part is returned unchanged, even if that part is relative; only
// a bare name is joined to the current folder.
String TFile::ExpandName(StringView APath) {
  if (!TPath::DossierDe(APath).empty()) return String(APath);
  return TPath::Make(Utf8VersString(platform::DossierCourant()), APath);
}

String TFile::TailleEnChaine(int64_t ATaille) {
  static const TResourceString* const kUnites[] = {&QLFile_RS_Octets, &QLFile_RS_Kilooctets, &QLFile_RS_Megaoctets,
                                                   &QLFile_RS_Gigaoctets, &QLFile_RS_Teraoctets};
  // Climbs one unit for each factor of 1024 and stops at the fifth, so larger sizes keep growing
  // in that last unit.
  int unite = 0;
  double valeur = static_cast<double>(ATaille);
  while (unite < 4 && ATaille >= (int64_t{1} << (10 * (unite + 1)))) ++unite;
  valeur /= static_cast<double>(int64_t{1} << (10 * unite));
  // Aims at three significant digits: 1536 becomes 1.5 and is shown with two decimals, while
  // 150,000 becomes about 146.5 and is shown with none.
  const int decimales = valeur < 10 ? 2 : valeur < 100 ? 1 : 0;
  return Format(u"%.*f%s", decimales, valeur, ChargerChaineRessource(*kUnites[unite]));
}

bool TFile::DroitReelDEcrireDansRepertoire(StringView APathRep) {
  try {
    // A fresh GUID as name, with exclusive creation, keeps the test from touching an existing
    // file. The file is closed at once so that it can be deleted; a failed deletion also answers
    // false.
    const std::string chemin = StringVersUtf8(TPath::Make(APathRep, TQLFactoryGUID::CreateGUID()));
    { platform::TFichier(chemin, platform::TAccesFichier::Ecriture, platform::TCreationFichier::CreerExclusif,
                         platform::TPartageFichier::Aucun); }
    platform::SupprimerFichier(chemin);
    return true;
  } catch (const std::exception&) {
    return false;
  }
}

// Opening does not truncate an existing file, but a missing one is created and remains, empty.
// ATexteErreur is written only on failure.
bool TFile::PossibiliteReelleDEcrireLeFichier(StringView ACheminComplet, String& ATexteErreur) {
  try {
    AppelerPlateforme([&] {
      platform::TFichier(StringVersUtf8(ACheminComplet), platform::TAccesFichier::Ecriture,
                         platform::TCreationFichier::OuvrirOuCreer, platform::TPartageFichier::Aucun);
    });
    return true;
  } catch (const std::exception& e) {
    ATexteErreur = MessageException(e);
    return false;
  }
}

// The name is only free at the moment of the check and nothing reserves it; CreerFichierTemporaire
// does that. AExtension is appended as given, so it must include its dot.
String TFile::GetNomFichierTemporaire(StringView APathRep, StringView APrefixe, StringView AExtension) {
  const String dossier = APathRep.empty() ? Utf8VersString(platform::DossierTemporaire()) : String(APathRep);
  for (int essai = 0; essai < kEssaisNomFichierTemporaire; ++essai) {
    const String nom = TPath::Make(dossier, Format(u"%s_%s", APrefixe, TQLFactoryGUID::CreateGUID()) + String(AExtension));
    if (!platform::IdentiteFichier(StringVersUtf8(nom))) return nom;
  }
  throw Exception(ChargerChaineRessource(QLFile_RS_CreationFichierTemporaireImpossible));
}

String TFile::CreerFichierTemporaire(StringView APathRep, StringView APrefixe, StringView AExtension) {
  // Exclusive creation settles who owns the name. A failure leads to another draw only if
  // something now exists under that name; any other cause, such as an unwritable folder, is
  // rethrown at once, as is the sixth failure. Errors from drawing the name are outside the try
  // and are not retried.
  for (int essai = 0;; ++essai) {
    const String nom = GetNomFichierTemporaire(APathRep, APrefixe, AExtension);
    try {
      AppelerPlateforme([&] {
        platform::TFichier(StringVersUtf8(nom), platform::TAccesFichier::Ecriture,
                           platform::TCreationFichier::CreerExclusif, platform::TPartageFichier::Aucun);
      });
      // The file now exists, empty and closed, and deleting it is left to the caller.
      return nom;
    } catch (const Exception&) {
      // A name taken between the check and the creation: draw another.
      if (essai + 1 >= kEssaisNomFichierTemporaire || !platform::IdentiteFichier(StringVersUtf8(nom))) throw;
    }
  }
}

}  // namespace ql
