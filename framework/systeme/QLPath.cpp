/*
 * Joins, cuts and normalises paths as text, and works out from the executable's path where the
 * binaries lie. The cutting operations share helpers that find the last '/' and the extension's
 * '.', so they agree on where a name and its extension begin. The platform is asked only for
 * existence, environment variables and a few folders. The binaries part builds on the path part:
 * the executable's folder is split into a record once, kept in a static, and callers get copies of
 * it.
 */
#include "framework/systeme/QLPath.h"

#include <optional>

#include "framework/base/Exception.h"
#include "framework/base/ExceptionSysteme.h"
#include "framework/base/Format.h"
#include "platform/base/ErreurPlateforme.h"
#include "platform/systeme/Processus.h"

namespace ql {

namespace {

constexpr char16_t kSeparateur = u'/';
constexpr StringView kCaracteresInterdits = u"\"<>|";

bool EstAbsolu(StringView AChemin) { return !AChemin.empty() && AChemin.front() == kSeparateur; }

bool FinitParSeparateur(StringView AChemin) { return !AChemin.empty() && AChemin.back() == kSeparateur; }

// The position where the last name of a path begins, after its last '/'.
size_t DebutNom(StringView AChemin) {
  const size_t separateur = AChemin.rfind(kSeparateur);
  return separateur == StringView::npos ? 0 : separateur + 1;
}

// The position of the extension's '.' in the last name; npos when none.
size_t PositionExtension(StringView AChemin) {
  const size_t point = AChemin.rfind(u'.');
  // A '.' before the last name belongs to a folder, so it does not count as an extension.
  return point == StringView::npos || point < DebutNom(AChemin) ? StringView::npos : point;
}

// An absolute path with "." and ".." removed and repeated '/' merged, by the
// names alone. ".." at the root stays at the root; a final '/' is kept unless
// the path ends with "." or "..".
String NormaliserAbsolu(StringView AChemin) {
  std::vector<StringView> noms;
  bool dossierFinal = false;
  size_t debut = 0;
  // The test is <= so that a path ending with '/' yields one last empty name, which sets
  // dossierFinal. "/a/./b/../c/" keeps a and c and gives "/a/c/"; "/a/b/.." ends on ".." and gives
  // "/a".
  while (debut <= AChemin.size()) {
    size_t fin = AChemin.find(kSeparateur, debut);
    if (fin == StringView::npos) fin = AChemin.size();
    const StringView nom = AChemin.substr(debut, fin - debut);
    dossierFinal = nom.empty();
    if (nom == u"..") {
      if (!noms.empty()) noms.pop_back();
    } else if (!nom.empty() && nom != u".") {
      noms.push_back(nom);
    }
    debut = fin + 1;
  }
  String resultat;
  for (const StringView nom : noms) {
    resultat += kSeparateur;
    resultat += nom;
  }
  // When no name is left, as for "/..", the result is the root rather than an empty text.
  if (resultat.empty() || dossierFinal) resultat += kSeparateur;
  return resultat;
}

String Developper(StringView AChemin) {
  // An empty path stays empty instead of becoming the current folder.
  if (AChemin.empty()) return String();
  if (EstAbsolu(AChemin)) return NormaliserAbsolu(AChemin);
  const String courant = Utf8VersString(AppelerPlateforme([] { return platform::DossierCourant(); }));
  return NormaliserAbsolu(AvecSeparateurFinal(courant) + String(AChemin));
}

}  // namespace

String AvecSeparateurFinal(StringView AChemin) {
  String resultat(AChemin);
  if (!resultat.empty() && !FinitParSeparateur(resultat)) resultat += kSeparateur;
  return resultat;
}

String TPath::Make(StringView ADirectory, StringView AFileName, bool AExpand) {
  String resultat;
  // An empty AFileName with a folder gives that folder with its final '/': "a" and "" give "a/".
  if (ADirectory.empty() || EstAbsolu(AFileName)) {
    resultat = AFileName;
  } else {
    resultat = AvecSeparateurFinal(ADirectory);
    resultat += AFileName;
  }
  // Without AExpand nothing is normalised: "/a" and "../b" give "/a/../b", and "/b" only with it.
  return AExpand ? Developper(resultat) : resultat;
}

String TPath::Combine(const std::vector<String>& AChemins) {
  // First pass: check every part, find the last absolute one and the length.
  size_t depart = 0;
  size_t longueur = 0;
  for (size_t i = 0; i < AChemins.size(); ++i) {
    const String& partie = AChemins[i];
    if (partie.empty()) continue;
    // Parts that a later absolute one will discard are checked too, so a forbidden character
    // raises wherever it stands.
    if (partie.find_first_of(kCaracteresInterdits) != String::npos)
      throw EArgumentException(Format(QLPath_RS_CaracteresInterdits, partie));
    if (EstAbsolu(partie)) {
      depart = i;
      longueur = partie.size();
    } else {
      longueur += partie.size();
    }
    // Counts one '/' for each part that lacks it, even the last, so longueur is an upper bound for
    // the reserve. For "a", "/b", "c" the count restarts at "/b" and reaches 5, while the result
    // "/b/c" takes 4.
    if (!FinitParSeparateur(partie)) ++longueur;
  }
  String resultat;
  resultat.reserve(longueur);
  for (size_t i = depart; i < AChemins.size(); ++i) {
    const String& partie = AChemins[i];
    if (partie.empty()) continue;
    if (!resultat.empty() && !FinitParSeparateur(resultat)) resultat += kSeparateur;
    resultat += partie;
  }
  return resultat;
}

String TPath::DossierDe(StringView APath) { return String(APath.substr(0, DebutNom(APath))); }

String TPath::NomDe(StringView APath) { return String(APath.substr(DebutNom(APath))); }

String TPath::ExtensionDe(StringView APath) {
  const size_t point = PositionExtension(APath);
  return point == StringView::npos ? String() : String(APath.substr(point));
}

String TPath::ChangerExtension(StringView APath, StringView AExtension) {
  // Without an extension the position is npos and substr keeps the whole path: "a.b/c" with ".txt"
  // gives "a.b/c.txt".
  String resultat(APath.substr(0, PositionExtension(APath)));
  resultat += AExtension;
  return resultat;
}

bool TPath::Exists(StringView APath) {
  return !APath.empty() && platform::CheminExiste(StringVersUtf8(APath));
}

String TPath::RepertoireCommun(StringView APath1, StringView APath2) {
  // The final '/' lets a folder match itself as a parent: "/a/b" and "/a/b/c" share "/a/b/".
  const String chemin1 = AvecSeparateurFinal(APath1);
  const String chemin2 = AvecSeparateurFinal(APath2);
  size_t commun = 0;
  while (commun < chemin1.size() && commun < chemin2.size() && chemin1[commun] == chemin2[commun]) ++commun;
  // The equal characters may stop inside a name, so the cut goes back to the last '/': "/a/bc" and
  // "/a/bd" agree up to "/a/b" but share only "/a/".
  const size_t separateur = StringView(chemin1).substr(0, commun).rfind(kSeparateur);
  return separateur == StringView::npos ? String() : chemin1.substr(0, separateur + 1);
}

String TPath::SubstituerVariablesDEnvironnement(StringView APath) {
  String resultat;
  size_t position = 0;
  while (position < APath.size()) {
    const size_t ouverture = APath.find(u'%', position);
    const size_t fermeture = ouverture == StringView::npos ? StringView::npos : APath.find(u'%', ouverture + 1);
    if (fermeture == StringView::npos) break;  // no more pair: the rest as written
    resultat += APath.substr(position, ouverture - position);
    const StringView nom = APath.substr(ouverture + 1, fermeture - ouverture - 1);
    const std::optional<std::string> valeur =
        nom.empty() ? std::nullopt : platform::VariableEnvironnement(StringVersUtf8(nom));
    if (valeur)
      resultat += Utf8VersString(*valeur);
    else
      resultat += APath.substr(ouverture, fermeture - ouverture + 1);
    // The scan resumes after the closing '%', so inserted values are not expanded again, and a
    // closing '%' never opens the next pair: with A undefined, "%A%B%" stays as written even if B
    // exists.
    position = fermeture + 1;
  }
  resultat += APath.substr(position);
  return resultat;
}

// The main executable and this code's module are one file: the libraries are
// linked statically, so both records come from the executable's folder.
void TypeNomEtPlateformeDossierBin::Init(bool /*AExePrincipal*/) {
  // A set Nom marks the record as filled, so a folder given earlier through InitDepuisDossier is
  // kept.
  if (!Nom.empty()) return;
  const String executable = Utf8VersString(AppelerPlateforme([] { return platform::CheminExecutable(); }));
  InitDepuisDossier(TPath::DossierDe(executable));
}

void TypeNomEtPlateformeDossierBin::InitDepuisDossier(StringView ADossier) {
  Nom = AvecSeparateurFinal(ADossier);
  Plateforme.clear();
  Configuration.clear();
  // <bin>/<Configuration>/linux64/
  const String suffixe = String(1, kSeparateur) + kPlateformeDeveloppement + kSeparateur;
  // The length is tested first, since the subtraction would wrap round on a shorter Nom.
  if (Nom.size() < suffixe.size() || StringView(Nom).substr(Nom.size() - suffixe.size()) != suffixe) return;
  const StringView raccourci = StringView(Nom).substr(0, Nom.size() - suffixe.size());
  // "/opt/bin/Debug/linux64/" gives parent "/opt/bin/" and configuration "Debug";
  // "/opt/app/linux64/" gives parent "/opt/", fails the test below and keeps its whole folder as
  // Nom. Both are copies, because raccourci looks into Nom, which is replaced at the end.
  const String parent = TPath::DossierDe(raccourci);
  const String configuration = TPath::NomDe(raccourci);
  if (configuration.empty() || !parent.ends_with(u"/bin/")) return;
  Configuration = configuration;
  Plateforme = kPlateformeDeveloppement;
  Nom = parent;
}

String TypeNomEtPlateformeDossierBin::DossierComposant(StringView AComposant) const {
  // Configuration takes no part: with Nom "/opt/bin/" and Plateforme "linux64", component "X" lies
  // in "/opt/bin/X/linux64/".
  String resultat = Nom + String(AComposant) + kSeparateur;
  if (!Plateforme.empty()) resultat += Plateforme + kSeparateur;
  return resultat;
}

String CheminTemporaireWindows() {
  return AvecSeparateurFinal(Utf8VersString(platform::DossierTemporaire()));
}

namespace {

TypeNomEtPlateformeDossierBin RemplirInfosDossierBinaire(bool AExePrincipal) {
  TypeNomEtPlateformeDossierBin infos;
  infos.Init(AExePrincipal);
  return infos;
}

}  // namespace

TypeNomEtPlateformeDossierBin InfosDossierBinaire(bool AExePrincipal) {
  // Each record is filled once, on first use; static initialisation keeps
  // that first fill safe when two threads come at once.
  if (AExePrincipal) {
    // If the fill throws, the static stays uninitialised and the next call tries again.
    static const TypeNomEtPlateformeDossierBin principal = RemplirInfosDossierBinaire(true);
    return principal;
  }
  static const TypeNomEtPlateformeDossierBin module = RemplirInfosDossierBinaire(false);
  return module;
}

String DossierBinaire(bool AExePrincipal) { return InfosDossierBinaire(AExePrincipal).Nom; }

String DossierBinaireComposant(StringView AComposant, bool AExePrincipal) {
  return InfosDossierBinaire(AExePrincipal).DossierComposant(AComposant);
}

}  // namespace ql
