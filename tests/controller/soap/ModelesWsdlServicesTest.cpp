// The WSDL templates of the controller's services as the build writes and
// embeds them: generateur_wsdl run again gives the same bytes, each run, as
// the resources the program holds; the combined one is a description the
// SOAP handler takes and every one is a template the WSDL handler serves.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <span>
#include <string>
#include <vector>

#include "controller/soap/ServicesSoapControleur.h"
#include "framework/ressources/RessourcesProgramme.h"
#include "framework/texte/Chaine.h"
#include "platform/systeme/Processus.h"
#include "tests/commun/VariableEnvironnementTemporaire.h"
#include "tests/commun/VerdictXmllint.h"
#include "web/http/soap/InvocateurSoap.h"
#include "web/http/soap/TraitementRequeteSoap.h"
#include "web/http/soap/TraitementRequeteWsdl.h"

namespace ql::test_ModelesWsdlServices {
namespace {

namespace fs = std::filesystem;

// Removes the file name and then two directory levels, so the test program must sit exactly two
// folders below the build root: root/x/y/program gives root.
fs::path DossierConstruction() { return fs::path(platform::CheminExecutable()).parent_path().parent_path().parent_path(); }

// Binary mode keeps the bytes as stored, since the callers compare contents exactly. A file that
// can't be opened records a non-fatal failure and yields an empty string, so the test goes on.
std::string Lire(const fs::path& AChemin) {
  std::ifstream lecture(AChemin, std::ios::binary);
  EXPECT_TRUE(lecture.good()) << AChemin;
  return std::string(std::istreambuf_iterator<char>(lecture), std::istreambuf_iterator<char>());
}

// The documents written: the declared ports' and the combined one.
std::vector<std::u16string_view> NomsEcrits() {
  std::vector<std::u16string_view> noms;
  // A service without a port declaration has no document of its own and is skipped. The order of
  // this list matters, because the test builds its expected manifest from it.
  for (const TypeServiceSoapControleur& service : ServicesSoapControleur())
    if (service.DeclarerPort != nullptr) noms.push_back(service.NomWsdl);
  noms.push_back(kNomWsdlAdminControleur);
  return noms;
}

TEST(ModelesWsdlServices, TheProgramHoldsWhatTheGeneratorWritesAtEveryRun) {
  const fs::path generateur = DossierConstruction() / "tools" / "generateur_wsdl";
  ASSERT_TRUE(fs::exists(generateur)) << generateur;
  TDossierTemporaireTest dossier;
  // Two runs into separate folders, so that output varying from one run to the next shows up as a
  // difference between a and b.
  for (const char* sortie : {"a", "b"}) {
    const std::string commande = "'" + generateur.string() + "' '" + (dossier.Chemin() / sortie).string() + "'";
    ASSERT_EQ(std::system(commande.c_str()), 0) << commande;
  }
  std::string manifeste;
  for (const std::u16string_view nom : NomsEcrits()) {
    const std::string fichier = StringVersUtf8(nom) + ".wsdl";
    const std::string modele = Lire(dossier.Chemin() / "a" / fichier);
    EXPECT_EQ(Lire(dossier.Chemin() / "b" / fichier), modele) << fichier;
    EXPECT_EQ(Lire(DossierConstruction() / "controller" / "genere" / fichier), modele) << fichier;
    const std::span<const uint8_t> ressource = RessourceProgramme(u"Wsdl" + String(nom));
    EXPECT_EQ(std::string(ressource.begin(), ressource.end()), modele) << fichier;
    EXPECT_EQ(tests::VerdictXmllint(modele), 0) << fichier;
    EXPECT_NO_THROW(static_cast<void>(
        TTraitementRequeteWsdl::DepuisRessource(nom, kEspaceDeNomsServicesSoap, kPrefixeActionSoapServices)))
        << fichier;
    std::string majuscules = StringVersUtf8(nom);
    // Upper-cases ASCII letters only, without regard to locale. A name APropos gives the manifest
    // line WSDLAPROPOS, a tab, then APropos.wsdl.
    for (char& c : majuscules) c = (c >= 'a' && c <= 'z') ? static_cast<char>(c - 32) : c;
    manifeste += "WSDL" + majuscules + "\t" + fichier + "\n";
  }
  // Other lines may come before these in the manifest, but none after, and these must follow the
  // order of NomsEcrits with the combined document last.
  EXPECT_TRUE(Lire(dossier.Chemin() / "a" / "ressources_wsdl.tsv").ends_with(manifeste));

  const std::span<const uint8_t> combine = RessourceProgramme(u"WsdlAdminControleur");
  TFluxLectureOctets flux(combine.data(), static_cast<int64_t>(combine.size()));
  // The invoker is empty because no call is made: only building the handler from the embedded
  // description is tested.
  EXPECT_NO_THROW(TTraitementRequeteSoap(flux, Creer<TInvocateurSoap>(), nullptr));
}

}  // namespace
}  // namespace ql::test_ModelesWsdlServices
