// Fuzz target of the import of another user-base file: hostile bytes handed
// to FusionnerDonnees (all options) of a user base holding every real
// service, under the application's rights; the bytes are read by a temporary
// base of the process's user-base manager (fixed keys), then merged. Every
// failure must be an exception of the class library; a crash, a sanitizer
// report or a leak is a fault, and so is a refused import that changed the
// base (the number of records of any table). A base an import changed is
// made afresh for the next input.
//
// Seeds come from the base's own writer: a small base with groups, users,
// a data server and its assignments, a model, a family with a sub-family
// and a relation, a known device and a policy; whole, cut short, and with
// one byte of its middle flipped. Built and run by scripts/fuzz.sh.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <vector>

#include "bench/BaseUTIClesFixes.h"
#include "bench/fuzz/GrainesFuzz.h"
#include "controller/baseutilisateurs/AccesServicesBaseUTI.h"
#include "controller/baseutilisateurs/RelationFamilleBU.h"
#include "controller/baseutilisateurs/TablesReferenceBU.h"
#include "controller/baseutilisateurs/TablesUtilisateursBU.h"
#include "controller/baseutilisateurs/contrats/I_ServiceImportBaseUtilisateurs.h"
#include "controller/baseutilisateurs/securite/PolitiqueSecuriteBU.h"
#include "controller/baseutilisateurs/securite/SourcesIdentifiantBU.h"
#include "controller/gestionbu/GestionBaseUtilisateurs.h"
#include "framework/base/Exception.h"
#include "framework/objets/DictionnaireExtensions.h"
#include "tests/controller/servicesuti/BaseServicesUTIDeTest.h"

namespace {

using namespace ql;

class TInstanciateurImportFuzz : public bench::TInstanciateurBaseUTIClesFixes {
 public:
  void InstancierBase(int32_t AGenre, TBaseXi*& ABase, IPtr<TNetBase>& ANetBase) override {
    TInstanciateurBaseUTIClesFixes::InstancierBase(AGenre, ABase, ANetBase);
    TNetBaseUTI::DefinirProduitEtVersion(dynamic_cast<TNetBaseUTI&>(*ANetBase), PQL_KX, 1, 0);
  }
};

// The base the inputs are merged into, every real service on it.
using TCibleFuzz = test::TBaseServicesUTIDeTest;

std::unique_ptr<TCibleFuzz>& Cible() {
  static std::unique_ptr<TCibleFuzz> cible;
  if (!cible) cible = std::make_unique<TCibleFuzz>();
  return cible;
}

void Remplir(TBaseXiUTI& AXi) {
  auto& groupes = *AXi.GetTable<TXiGroupeUtilisateurs>();
  TypeGroupeUtilisateurs groupe;
  groupes.PreparerNouvelArticle(&groupe);
  groupe.Nom = u"Profs";
  groupe.Autorisations = GA_Modif;
  groupe.ConnexionAutorisee[GCM_ZTB] = true;
  const uint32_t numGroupe = groupes.CreerArticle(groupe);
  const uint32_t serveur = AXi.GetTable<TXiServeurDonnees>()->CreerArticle(
      TBaseUtilisateursDeTest::ServeurDonnees(u"{6F1D2C3B-0000-4000-8000-000000000001}", u"Lycée"));
  AXi.GetTable<TXiModeleServeurDonnees>()->CreerArticle(TypeModeleServeurDonnees{0, u"Modèle"});
  auto& utilisateurs = *AXi.GetTable<TXiUtilisateur>();
  std::vector<uint32_t> numeros;
  for (int32_t i = 0; i < 3; ++i) {
    TypeUtilisateur utilisateur = utilisateurs.NouveauContenu();
    utilisateur.Nom = i == 0 ? String(u"Durand") : String(u"Martin");
    utilisateur.Prenom = i == 2 ? String(u"Léa") : String(u"Paul");
    utilisateur.SecretAuthentification.Login = TypeLoginOffusque(i == 0   ? u"pdurand"
                                                                 : i == 1 ? u"pmartin"
                                                                          : u"lmartin");
    utilisateur.FonctionsUtilisateur = TypeFonctionsUtilisateur{FU_UtilisateurBase};
    utilisateur.Adresse1 = utilisateurs.ChiffrerChaine(u"1 rue des Écoles");
    numeros.push_back(utilisateurs.CreerArticle(utilisateur));
    AXi.GetTable<TXiAffectationUtilisateur>()->CreerArticle(
        TypeAffectationUtilisateur{0, serveur, numGroupe, numeros.back(), false});
  }
  TypeFamilleBU famille;
  famille.GUID.D1 = 1;
  famille.Nom = u"Classes";
  famille.GenresFamilles = TypeGenresFamillesBU{GFBU_Utilisateur};
  const uint32_t numFamille = AXi.GetTable<TXiFamilleBU>()->CreerArticle(famille);
  TypeSousFamilleBU sousFamille;
  sousFamille.GUID.D1 = 2;
  sousFamille.Nom = u"6e A";
  sousFamille.NumeroFamille = numFamille;
  const uint32_t numSous = AXi.GetTable<TXiSousFamilleBU>()->CreerArticle(sousFamille);
  AXi.GetTable<TXiRelationFamilleBU>()->CreerArticle(
      TypeRelationFamilleBU{0, GFBU_Utilisateur, numeros[2], numFamille, numSous});
  TypeSourceConnexionConnue source;
  source.NumeroUtilisateur = numeros[1];
  source.Genre = GSC_Navigateur;
  source.IdentifiantSysteme = utilisateurs.ChiffrerChaine(u"id");
  source.LibelleSysteme = utilisateurs.ChiffrerChaine(u"Poste");
  source.LibelleSaisi = utilisateurs.ChiffrerChaine(u"Mon poste");
  AXi.GetTable<TXiSourceConnexionConnue>()->CreerArticle(source);
  TypePolitiqueSecurite politique;
  politique.GenreIndividuAuthentifiable = GIAU_Administratif;
  politique.TailleMinMotDePasse = 12;
  AXi.GetTable<TXiPolitiqueSecurite>()->CreerArticle(politique);
}

std::vector<uint8_t> FichierEcrit() {
  return test::OctetsFichierBaseUTI(*Creer<TInstanciateurImportFuzz>()->Instancier(), Remplir);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int* AArgc, char*** AArgv) {
  static const IPtr<TGestionBaseUtilisateurs> gestion = Creer<TGestionBaseUtilisateurs>(
      nullptr, Creer<TInstanciateurImportFuzz>(), nullptr, nullptr, nullptr, u"", false);
  TSingletonDictionnaireExtensions::AjouterExtensions({IGestionNetBaseUtilisateurs::IID}, gestion);
  const std::vector<uint8_t> ecrit = FichierEcrit();
  std::vector<uint8_t> coupe(ecrit.begin(), ecrit.end() - static_cast<std::ptrdiff_t>(ecrit.size() / 3));
  std::vector<uint8_t> retourne = ecrit;
  retourne[retourne.size() / 2] ^= 0x5A;
  fuzz::EcrireGraines(*AArgc, *AArgv, {{"base", ecrit}, {"base-coupee", coupe}, {"base-retournee", retourne}});
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* AData, size_t ATaille) {
  std::unique_ptr<TCibleFuzz>& cible = Cible();
  const std::vector<int32_t> avant = cible->Compte();
  const std::vector<uint8_t> octets(AData, AData + ATaille);
  uint32_t groupesCrees = 0, groupesModifies = 0, crees = 0, modifies = 0;
  try {
    static_cast<void>(GetServiceBaseUTI<IServiceImportBaseUtilisateurs>(*cible->Base)
                          ->FusionnerDonnees(octets, {GCM_ZTB, GCM_VIESCOLAIRE},
                                             {OR_Creer, OR_MettreAJour, OR_UtilisateurOrphelin, OR_PolitiquesSecurite},
                                             groupesCrees, groupesModifies, crees, modifies));
  } catch (const Exception&) {
    if (cible->Compte() != avant) std::abort();
    return 0;
  }
  if (cible->Compte() != avant) cible.reset();
  return 0;
}
