// Fuzz target of the user-base file: hostile bytes opened as
// "Planning.profils" by a real user base (TNetBaseUTI over TBaseXiUTI),
// through the user base's formatter classes and profiles file layer: header,
// key block, parameters section, each table's block (enciphered or not) in
// the layout of the file's data version, the journal. Every failure must be
// an exception of the class library; a crash, a sanitizer report, a leak or
// an allocation beyond the input's size is a fault, and so is a refused open
// that leaves records in the base.
//
// The first byte picks the data version written into the header of the file
// (0: the file's own, else one of kVersionsFuzz), so that the layouts of
// older versions are reached from seeds written in the current one; the
// rest is the file. Seeds come from the base's own writer: a small base with
// records in every table. Built and run by scripts/fuzz.sh.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

#include "bench/BaseUTIClesFixes.h"
#include "bench/fuzz/GrainesFuzz.h"
#include "controller/baseutilisateurs/RelationFamilleBU.h"
#include "controller/baseutilisateurs/TablesReferenceBU.h"
#include "controller/baseutilisateurs/TablesUtilisateursBU.h"
#include "controller/baseutilisateurs/securite/PolitiqueSecuriteBU.h"
#include "controller/baseutilisateurs/securite/SourcesIdentifiantBU.h"
#include "data/fichiers/CreationNetBase.h"
#include "data/fichiers/OuvertureNetBase.h"
#include "framework/base/Exception.h"
#include "framework/base/Format.h"
#include "tests/commun/VariableEnvironnementTemporaire.h"

namespace {

namespace fs = std::filesystem;
using namespace ql;

// The data versions the first byte picks (1 to 15).
const std::vector<std::vector<uint32_t>> kVersionsFuzz = {
    {6, 0, 0, 0}, {6, 0, 1, 0}, {7, 0, 1, 0},  {8, 0, 0, 0},  {8, 0, 2, 0},  {8, 0, 3, 0},  {8, 0, 4, 0}, {8, 0, 5, 0},
    {8, 0, 6, 0}, {8, 0, 8, 0}, {8, 0, 10, 0}, {8, 0, 11, 0}, {8, 0, 12, 0}, {9, 0, 0, 0}, {10, 0, 5, 0}};
// Where a header of sub-version 6 keeps its data version: the count of its
// numbers (4 as the base writes it), then each number, 4 bytes each.
constexpr size_t kPositionVersionEntete = 16;

// The file, in a folder of its own for the whole run.
const fs::path& CheminFichier() {
  static const TDossierTemporaireTest dossier;
  static const fs::path chemin = dossier.Chemin() / "Planning.profils";
  return chemin;
}

void EcrireFichier(const uint8_t* AOctets, size_t ATaille) {
  std::ofstream(CheminFichier(), std::ios::binary | std::ios::trunc)
      .write(reinterpret_cast<const char*>(AOctets), static_cast<std::streamsize>(ATaille));
}

std::vector<uint8_t> LireFichier() {
  std::ifstream flux(CheminFichier(), std::ios::binary);
  return std::vector<uint8_t>(std::istreambuf_iterator<char>(flux), std::istreambuf_iterator<char>());
}

String NomFichier() { return Utf8VersString(CheminFichier().string()); }

// A few records in every table the seeds exercise, references between them.
void Remplir(TBaseXiUTI& AXi) {
  const uint32_t pays = AXi.GetTable<TXiPaysBU>()->CreerArticle(TypePaysBU{0, u"FR", u"France", u"française"});
  const uint32_t region = AXi.GetTable<TXiRegionBU>()->CreerArticle(TypeRegionBU{0, u"Bretagne"});
  const uint32_t ville = AXi.GetTable<TXiVilleBU>()->CreerArticle(TypeVilleBU{0, u"Rennes"});
  TypeFamilleBU famille;
  famille.GUID.D1 = 1;
  famille.Nom = u"Classes";
  famille.GenresFamilles = TypeGenresFamillesBU{GFBU_Utilisateur};
  const uint32_t numFamille = AXi.GetTable<TXiFamilleBU>()->CreerArticle(famille);
  TypeSousFamilleBU sousFamille;
  sousFamille.GUID.D1 = 2;
  sousFamille.Nom = u"6e A";
  sousFamille.NumeroFamille = numFamille;
  const uint32_t numSousFamille = AXi.GetTable<TXiSousFamilleBU>()->CreerArticle(sousFamille);

  auto& groupes = *AXi.GetTable<TXiGroupeUtilisateurs>();
  std::vector<uint32_t> numGroupes;
  for (const TypeGenreAutorisation genre : {GA_Admin, GA_Modif}) {
    TypeGroupeUtilisateurs groupe;
    groupes.PreparerNouvelArticle(&groupe);
    groupe.Nom = Format(u"Profil %d", static_cast<int32_t>(genre));
    groupe.Autorisations = genre;
    groupe.Droits = {1, 2, 3};
    numGroupes.push_back(groupes.CreerArticle(groupe));
  }
  TypeServeurDonnees serveur =
      TBaseUtilisateursDeTest::ServeurDonnees(u"{6F1D2C3B-0000-4000-8000-000000000001}", u"serveur1");
  serveur.NomPublie = u"Collège";
  const uint32_t numServeur = AXi.GetTable<TXiServeurDonnees>()->CreerArticle(serveur);
  AXi.GetTable<TXiServeurSecondaire>()->CreerArticle(TBaseUtilisateursDeTest::ServeurSecondaire(
      u"{6F1D2C3B-0000-4000-8000-000000000002}", u"web", GSS_ServeurHttp, numServeur));
  TypeUtilisateurServeurDonnees utilisateurServeur;
  utilisateurServeur.Identifiant.D1 = 3;
  utilisateurServeur.Nom = u"Secrétariat";
  utilisateurServeur.NumeroServeurDonnees = numServeur;
  AXi.GetTable<TXiUtilisateurServeurDonnees>()->CreerArticle(utilisateurServeur);
  const uint32_t numModele =
      AXi.GetTable<TXiModeleServeurDonnees>()->CreerArticle(TypeModeleServeurDonnees{0, u"Modèle"});

  auto& utilisateurs = *AXi.GetTable<TXiUtilisateur>();
  std::vector<uint32_t> numUtilisateurs;
  for (int32_t i = 0; i < 3; ++i) {
    TypeUtilisateur utilisateur = utilisateurs.NouveauContenu();
    utilisateur.Nom = Format(u"Nom%d", i);
    utilisateur.Prenom = u"Prénom";
    utilisateur.SecretAuthentification.Login = TypeLoginOffusque(Format(u"élève.%d", i));
    utilisateur.FonctionsUtilisateur = kFonctionsNouvelUtilisateur;
    utilisateur.Adresse1 = utilisateurs.ChiffrerChaine(u"1 rue des Écoles");
    IFournisseurChiffreurs& chiffreurs = utilisateurs.GetFournisseurChiffreurs();
    utilisateur.Email = ChiffrerChaineSensible(Format(u"u%d@exemple.fr", i), chiffreurs);
    utilisateur.NumeroVille = ville;
    utilisateur.NumeroRegion = region;
    utilisateur.NumeroPays = pays;
    numUtilisateurs.push_back(utilisateurs.CreerArticle(utilisateur));
  }
  AXi.GetTable<TXiAffectationUtilisateur>()->CreerArticle(
      TypeAffectationUtilisateur{0, numServeur, numGroupes[1], numUtilisateurs[0], false});
  AXi.GetTable<TXiModeleAffectationUtilisateur>()->CreerArticle(
      TypeModeleAffectationUtilisateur{0, numModele, numGroupes[1], numUtilisateurs[1], false});
  AXi.GetTable<TXiRelationFamilleBU>()->CreerArticle(
      TypeRelationFamilleBU{0, GFBU_Utilisateur, numUtilisateurs[2], numFamille, numSousFamille});
  TypeIdSourceIdentifiant identifiant;
  identifiant.NumeroUtilisateur = numUtilisateurs[0];
  identifiant.SourceIdentifiant = SI_Saml;
  identifiant.Identifiant = TypeLoginOffusque(u"id-0@idp.exemple.fr");
  AXi.GetTable<TXiIdSourceIdentifiant>()->CreerArticle(identifiant);
  TypePolitiqueSecurite politique;
  politique.GenreIndividuAuthentifiable = GIAU_Professeur;
  politique.TailleMinMotDePasse = 12;
  politique.DureeMaximumMotDePasse = 365;
  AXi.GetTable<TXiPolitiqueSecurite>()->CreerArticle(politique);
}

// The base's own file, then closed: its bytes; with AJournal, a change
// journalled after the full write.
std::vector<uint8_t> FichierEcrit(bool AJournal) {
  const IPtr<TNetBaseUTI> base = bench::NouvelleBaseUTIClesFixes();
  CreerNetBaseNeuve(*base, bench::FichierProfilsDe(*base), NomFichier(), {}, nullptr, nullptr, false);
  const IPtr<ITransactionBase> transaction = base->DemarrerTransaction(false);
  Remplir(*base->GetBaseUTI());
  transaction->Commit();
  const IPtr<IResultat> ecriture = bench::FichierProfilsDe(*base).EcrireBase(nullptr, 0, 0, 0, false);
  if (ecriture && ecriture->EstErreur()) std::abort();
  if (AJournal) {
    const IPtr<ITransactionBase> changement = base->DemarrerTransaction(false);
    base->GetBaseUTI()->GetTable<TXiVilleBU>()->CreerArticle(TypeVilleBU{0, u"Brest"});
    changement->Commit();
    base->Flush();
  }
  bench::FichierProfilsDe(*base).FermerFichier();
  base->FermerBase();
  return LireFichier();
}

std::vector<uint8_t> Graine(uint8_t AVersion, std::vector<uint8_t> AFichier, size_t ACoupe = 0) {
  if (ACoupe > 0 && ACoupe < AFichier.size()) AFichier.resize(AFichier.size() - ACoupe);
  AFichier.insert(AFichier.begin(), AVersion);
  return AFichier;
}

// Writes the data version AChoix picks into AOctets' header, when it holds
// a four-number version where the base writes one.
void ChangerVersion(std::vector<uint8_t>& AOctets, uint8_t AChoix) {
  if (AChoix == 0 || AOctets.size() < kPositionVersionEntete + 20 || AOctets[kPositionVersionEntete] != 4) return;
  const std::vector<uint32_t>& version = kVersionsFuzz[(AChoix - 1u) % kVersionsFuzz.size()];
  for (size_t i = 0; i < 4; ++i)
    for (size_t o = 0; o < 4; ++o)
      AOctets[kPositionVersionEntete + 4 + 4 * i + o] = static_cast<uint8_t>(version[i] >> (8 * o));
}

// Whether any table of ABase holds a record.
bool TablesNonVides(TBaseXiUTI& ABase) {
  for (int32_t i = 0; i < ABase.GetNbTables(); ++i)
    if (ABase.GetTableParIndex(i)->GetNbArticles() != 0) return true;
  return false;
}

void OuvrirFichierFuzz(const uint8_t* AOctets, size_t ATaille, uint8_t AChoix) {
  std::vector<uint8_t> octets(AOctets, AOctets + ATaille);
  ChangerVersion(octets, AChoix);
  EcrireFichier(octets.data(), octets.size());
  const IPtr<TNetBaseUTI> base = bench::NouvelleBaseUTIClesFixes();
  bool refuse = false;
  try {
    // Records left out with an error are an expected answer to hostile
    // bytes: only faults and a half-loaded base matter here.
    static_cast<void>(LireBaseDepuisFichiers(*base, bench::FichierProfilsDe(*base), NomFichier(), {}, false));
  } catch (const Exception&) {
    refuse = true;
  }
  if (refuse && TablesNonVides(*base->GetBaseUTI())) std::abort();
  bench::FichierProfilsDe(*base).FermerFichier();
  base->FermerBase();
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int* AArgc, char*** AArgv) {
  const std::vector<uint8_t> ecrit = FichierEcrit(false);
  const std::vector<uint8_t> journalise = FichierEcrit(true);
  fuzz::TGraines graines = {{"base", Graine(0, ecrit)},
                            {"base-journal", Graine(0, journalise)},
                            {"base-dechiree", Graine(0, journalise, 7)}};
  for (size_t i = 1; i <= kVersionsFuzz.size(); ++i)
    graines.push_back({"base-version-" + std::to_string(i), Graine(static_cast<uint8_t>(i), ecrit)});
  fuzz::EcrireGraines(*AArgc, *AArgv, graines);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* AData, size_t ATaille) {
  if (ATaille == 0) return 0;
  OuvrirFichierFuzz(AData + 1, ATaille - 1, AData[0]);
  return 0;
}
