/*
 * Writes text lines to files named by a periodicity, or to one fixed file when there is none.
 * Ecrire drops the line when the journal is off; otherwise it takes FVerrou, and EcrireSousVerrou
 * names the file, creates its folder, purges, and hands the line from FormaterLigne to the
 * formatter cache. SetActif holds FVerrouActivation and reaches FVerrou through Ecrire, so the
 * locks are taken in that order. The final class must call Demarrer in its constructor and Arreter
 * in its destructor, because activation lines need its virtual methods.
 */
#include "framework/traces/Journal.h"

#include <algorithm>

#include "framework/base/ExceptionSysteme.h"
#include "framework/base/Format.h"
#include "framework/serialisation/formateurs/CacheFormateurFichierTexte.h"
#include "framework/systeme/QLPath.h"
#include "framework/valeurs/Horodatage.h"
#include "platform/fichiers/OperationsDossiers.h"

namespace ql {

namespace {

constexpr int64_t kMsParJourJournal = 86400000;
constexpr int64_t kMsParSecondeJournal = 1000;

// AValeur on ANombre digits (its lowest), appended digit by digit: every
// line of a time-stamped journal carries seven such fields.
void AjouterChiffresJournal(String& ATexte, unsigned AValeur, int ANombre) {
  const size_t debut = ATexte.size();
  ATexte.resize(debut + static_cast<size_t>(ANombre));
  // Filled from the right, so short values get leading zeros and higher digits are dropped: 7 on 3
  // digits gives "007", 2026 on 2 gives "26".
  for (int i = ANombre - 1; i >= 0; --i) {
    ATexte[debut + static_cast<size_t>(i)] = static_cast<char16_t>(u'0' + AValeur % 10);
    AValeur /= 10;
  }
}

}  // namespace

// AOptions.Actif is not applied here: switching on may write a line, and FormaterLigne and
// LigneActivation are still pure at this point.
TJournal::TJournal(TOptionsJournal AOptions)
    : TImplemente(true),
      FNom(std::move(AOptions.Nom)),
      FDossier(std::move(AOptions.Dossier)),
      FPrefixeFichier(std::move(AOptions.PrefixeFichier)),
      FExtension(std::move(AOptions.Extension)),
      FPeriodicite(std::move(AOptions.Periodicite)),
      FNomDossierStatistiques(std::move(AOptions.NomDossierStatistiques)),
      FInsererHorodatage(AOptions.InsererHorodatage),
      FJournaliserActivation(AOptions.JournaliserActivation),
      FSuffixeActivation(std::move(AOptions.SuffixeActivation)),
      FHorloge(std::move(AOptions.Horloge)) {
  platform::TPriseMutex prise(FVerrou);
  FEntete = std::move(AOptions.Entete);
}

TJournal::~TJournal() {
  platform::TPriseMutex prise(FVerrou);
  FCacheFormateur.reset();
}

void TJournal::Demarrer(bool AActif) {
  SetActif(AActif);
}

void TJournal::Arreter() {
  {
    // The flag is set before SetActif so that the deactivation line, should it open a new file,
    // starts no purge. The lock is released first because Ecrire takes it again.
    platform::TPriseMutex prise(FVerrou);
    FEnDestruction = true;
  }
  SetActif(false);
}

// Takes no lock and reads only members fixed at construction, as do GetNomFichier and GetDossier:
// the purge is given this journal while FVerrou is held and can call them.
std::vector<TypeInfosFichierDossier> TJournal::GetFichiers() {
  std::vector<TypeInfosFichierDossier> fichiers;
  const std::string dossier = FDossier.empty() ? "." : StringVersUtf8(FDossier);
  if (!platform::EstDossier(dossier)) return fichiers;
  const std::vector<platform::TEntreeDossier> entrees =
      AppelerPlateforme([&dossier] { return platform::ListerDossier(dossier); });
  const auto avant = [](const TypeInfosFichierDossier& A, const TypeInfosFichierDossier& B) { return A.Date < B.Date; };
  for (const platform::TEntreeDossier& entree : entrees) {
    if (entree.EstDossier) continue;
    TypeInfosFichierDossier infos;
    infos.NomRelatif = Utf8VersString(entree.Nom);
    // The length test stops prefix and extension from overlapping: with "a.log" and ".log", the
    // name "a.log" passes both other tests but has 5 characters where 9 are needed.
    const bool correspond =
        FPeriodicite ? infos.NomRelatif.size() >= FPrefixeFichier.size() + FExtension.size() &&
                           infos.NomRelatif.starts_with(FPrefixeFichier) && infos.NomRelatif.ends_with(FExtension)
                     : infos.NomRelatif == FPrefixeFichier + FExtension;
    if (!correspond) continue;
    infos.NomComplet = TPath::Combine({FDossier, infos.NomRelatif});
    infos.Date = HorodatageUtcMsEnDateTime(FileTimeEnHorodatageUtcMs(entree.DerniereEcriture), false);
    infos.Taille = entree.Taille;
    // Binary insertion: an entry goes before those it compares equal to.
    fichiers.insert(std::lower_bound(fichiers.begin(), fichiers.end(), infos, avant), std::move(infos));
  }
  return fichiers;
}

String TJournal::GetNomFichier(const TypeSystemTime& ADate) {
  if (!FPeriodicite) return TPath::Combine({FDossier, FPrefixeFichier + FExtension});
  return TPath::Combine({FDossier, FPeriodicite->GetNomFichier(ADate, FPrefixeFichier, FExtension)});
}

void TJournal::Ecrire(StringView ALigne) {
  if (!GetActif()) return;
  try {
    platform::TPriseMutex prise(FVerrou);
    EcrireSousVerrou(ALigne);
  } catch (...) {
    // A journal line never fails its writer: the line is lost.
  }
}

void TJournal::EcrireSousVerrou(StringView ALigne) {
  if (!FCacheFormateur) {
    FCacheFormateur = std::make_unique<TCacheFormateurFichierTexte>(FEntete.empty() ? String() : FEntete + u"\r\n");
  }
  // Periods are whole seconds: the file is named again only when the second
  // changes (in either direction, the clock may be set back).
  const int64_t maintenant = Maintenant();
  // Division truncates toward zero, so a negative remainder takes one off to round down: -1 ms
  // gives second -1, not 0, while -1000 ms stays at -1.
  const int64_t seconde = maintenant / kMsParSecondeJournal - (maintenant % kMsParSecondeJournal < 0 ? 1 : 0);
  if (FNomFichierCourant.empty() || seconde != FSecondeNomCourant) {
    const String nom = GetNomFichier(HorodatageUtcMsEnSystemTime(maintenant));
    if (nom != FNomFichierCourant) {
      // Cleared first: if creating the folder or purging raises, the name stays empty and the next
      // line tries both again.
      FNomFichierCourant.clear();
      const String dossier = TPath::DossierDe(nom);
      if (!dossier.empty()) AppelerPlateforme([&dossier] { platform::CreerDossierEtParents(StringVersUtf8(dossier)); });
      // Not while the journal goes: no reference to it may be taken then.
      if (FPeriodicite && !FEnDestruction) FPeriodicite->Purger(IPtr<IGestionDossierJournal>(this));
    }
    FNomFichierCourant = nom;
    FSecondeNomCourant = seconde;
  }
  FCacheFormateur->EcrireLigne(FNomFichierCourant, FormaterLigne(ALigne));
}

void TJournal::EcrireFormat(TPatternExecution AFormat, std::initializer_list<TVarRec> aArgs) {
  // Tested before formatting to spare an inactive journal the work; Ecrire tests again and takes
  // the lock only for the write.
  if (!GetActif()) return;
  String ligne;
  try {
    ligne = Format(AFormat, aArgs);
  } catch (...) {
    return;  // a pattern that does not fit its arguments loses the line
  }
  Ecrire(ligne);
}

void TJournal::Indenter() {
  platform::TPriseMutex prise(FVerrou);
  FIndentation += 2;
}

void TJournal::Desindenter() {
  platform::TPriseMutex prise(FVerrou);
  if (FIndentation > 1) FIndentation -= 2;
}

int32_t TJournal::GetIndentation() {
  platform::TPriseMutex prise(FVerrou);
  return FIndentation;
}

void TJournal::SetActif(bool AValeur) {
  platform::TPriseMutex prise(FVerrouActivation);
  // The state starts as off, so Demarrer(false) ends here without a line. On a change, only one of
  // the two Ecrire calls below passes its active test: the first when switching off, the second
  // when switching on.
  if (GetActif() == AValeur) return;
  if (FJournaliserActivation) Ecrire(LigneActivation(AValeur));  // written only when it was active
  FActif.store(AValeur, std::memory_order_release);
  if (FJournaliserActivation) Ecrire(LigneActivation(AValeur));  // written only when it is now active
}

void TJournal::SetEntete(StringView ATexte) {
  platform::TPriseMutex prise(FVerrou);
  if (FEntete == ATexte) return;
  FEntete = String(ATexte);
  // The cache carries the header it was made with: the next write makes a
  // new one.
  FCacheFormateur.reset();
  FNomFichierCourant.clear();
}

void TJournal::EffacerFichier(StringView ANom) {
  try {
    // A name from outside must not reach another folder.
    if (ANom.find(u'/') != StringView::npos || ANom.find(u'\0') != StringView::npos) return;
    const String nom = TPath::Combine({FDossier, String(ANom) + FExtension});
    platform::TPriseMutex prise(FVerrou);
    // Only the file the cache is on needs this: dropping the cache before the deletion makes the
    // next line start again with a new one.
    if (FCacheFormateur && FCacheFormateur->NomFichier() == nom) {
      FCacheFormateur.reset();
      FNomFichierCourant.clear();
    }
    platform::SupprimerFichier(StringVersUtf8(nom));
  } catch (...) {
    // The file stays.
  }
}

std::vector<String> TJournal::GetFichiersDuJour(int32_t ANbJours) {
  if (FPeriodicite) {
    std::vector<String> fichiers = FPeriodicite->GetFichiersDuJour();
    if (!fichiers.empty()) return fichiers;
  }
  const int64_t maintenant = Maintenant();
  // Midnight UTC of the wanted day: the remainder removes the time of day, then whole days are
  // taken off. At 864005000 with ANbJours 1, 864000000 - 86400000 gives 777600000.
  const int64_t jour = maintenant - maintenant % kMsParJourJournal - static_cast<int64_t>(ANbJours) * kMsParJourJournal;
  return {GetNomFichier(HorodatageUtcMsEnSystemTime(jour))};
}

TJournalJSon::TJournalJSon(const TOptionsJournal& AOptions) : TJournal(AOptions) {
  Demarrer(AOptions.Actif);
}

TJournalJSon::~TJournalJSon() {
  // Here, while the line formatting of this class still exists.
  Arreter();
}

String TJournalJSon::FormaterLigne(StringView ALigne) {
  // An empty object "{}" has 2 characters and is kept as it is: the comma added after the time
  // stamp would have no member to precede.
  if (!InsererHorodatage() || ALigne.size() <= 2) return String(ALigne);
  const TypeSystemTime t = HorodatageUtcMsEnSystemTime(Maintenant());
  static constexpr StringView kDebut = u"\"TimeStamp\":\"";
  static constexpr size_t kTailleHorodatage = 24;  // yyyy-mm-ddThh:nn:ss.zzzZ
  String ligne;
  ligne.reserve(ALigne.size() + kDebut.size() + kTailleHorodatage + 2);
  ligne += ALigne.substr(0, 1);
  ligne += kDebut;
  const struct {
    unsigned Valeur;
    int Chiffres;
    char16_t Apres;
  } champs[] = {{t.wYear, 4, u'-'},   {t.wMonth, 2, u'-'},  {t.wDay, 2, u'T'},         {t.wHour, 2, u':'},
                {t.wMinute, 2, u':'}, {t.wSecond, 2, u'.'}, {t.wMilliseconds, 3, u'Z'}};
  // Each field brings the separator that follows it, the last being the Z of UTC. In the end
  // {"a":1} becomes {"TimeStamp":"2026-01-15T12:00:00.000Z","a":1}.
  for (const auto& champ : champs) {
    AjouterChiffresJournal(ligne, champ.Valeur, champ.Chiffres);
    ligne += champ.Apres;
  }
  ligne += u"\",";
  ligne += ALigne.substr(1);
  return ligne;
}

String TJournalJSon::LigneActivation(bool AActif) {
  // The suffix goes in unescaped before the closing brace, so one that adds a member must bring
  // its own leading comma.
  if (AActif) return Format(u"{\"Event\":\"ActivationTrace\"%s}", SuffixeActivation());
  return u"{\"Event\":\"DesactivationTrace\"}";
}

}  // namespace ql
