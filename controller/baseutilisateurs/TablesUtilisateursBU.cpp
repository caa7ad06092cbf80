#include "controller/baseutilisateurs/TablesUtilisateursBU.h"

#include <algorithm>

#include "comm/administration/NomPersonne.h"
#include "controller/baseutilisateurs/CreationIndexBU.h"
#include "framework/invocation/sessions/I_SessionUtilisateur.h"

namespace ql {

TXiSousFamilleBU::TXiSousFamilleBU(TXiFamilleBU* ATableFamilles)
    : FTableFamilles(ATableFamilles),
      FIndexFamilleNom(CreerIndex(this, true, {u"NumeroFamille", u"Nom"})),
      FIndexGUID(CreerIndex(this, true, {u"GUID"})) {}

void TXiSousFamilleBU::DeclarerReferencements() {
  DeclarerReferencementSimple(u"NumeroFamille", FTableFamilles, false);
}

namespace {

constexpr TCompareOptions kModeLoginSansCasseNiAccents{coIgnoreCase, coIgnoreNonSpace};

// Inserts ANumero into the sorted ANumeros; false when it was there.
bool InsererNumeroTrieUtilisateurs(std::vector<uint32_t>& ANumeros, uint32_t ANumero) {
  const auto place = std::lower_bound(ANumeros.begin(), ANumeros.end(), ANumero);
  if (place != ANumeros.end() && *place == ANumero) return false;
  ANumeros.insert(place, ANumero);
  return true;
}

}  // namespace

TXiUtilisateur_Base::TXiUtilisateur_Base(TXiClientServeur_* ATablePays, TXiClientServeur_* ATableRegions,
                                         TXiClientServeur_* ATableVilles)
    : FTablePays(ATablePays),
      FTableRegions(ATableRegions),
      FTableVilles(ATableVilles),
      FIndexLogin(CreerIndexLogin()),
      FIndexNom(CreerIndex(true, {u"Nom", u"Prenom"})),
      FIndexPays(CreerIndex(false, {u"NumeroPays"})),
      FIndexRegion(CreerIndex(false, {u"NumeroRegion"})),
      FIndexVille(CreerIndex(false, {u"NumeroVille"})) {}

TIndexComparaison<TypeUtilisateur> TXiUtilisateur_Base::CreerIndexLogin() {
  // The secret carries no field descriptions: the index compares the logins
  // itself.
  const TComparateurContenu_ comparateur{[](const void*, const void* A, const void* B, int32_t) {
    return static_cast<int32_t>(TypeLoginOffusque::ComparerPourIndex(
        static_cast<const TypeUtilisateur*>(A)->SecretAuthentification.Login,
        static_cast<const TypeUtilisateur*>(B)->SecretAuthentification.Login, kModeLoginSansCasseNiAccents));
  }};
  // A user without a login (a new record's empty one, or one read from a
  // store that keeps none) stays out of the index: nobody logs in by it.
  const TProcModeIndex_ mode{[](const void*, const void* AContenu) {
    const TypeLoginOffusque& login = static_cast<const TypeUtilisateur*>(AContenu)->SecretAuthentification.Login;
    return login.EstDefinie() && !login.GetValeur().empty() ? modeUnique : modeNonIndexe;
  }};
  return TIndexComparaison<TypeUtilisateur>(
      TIndexComparaison_::CreerChampsEtComparateur(this, {}, comparateur, nullptr, mode, nullptr));
}

void TXiUtilisateur_Base::DeclarerReferencements() {
  if (FTablePays != nullptr) DeclarerReferencementSimple(u"NumeroPays", FTablePays, true);
  if (FTableRegions != nullptr) DeclarerReferencementSimple(u"NumeroRegion", FTableRegions, true);
  if (FTableVilles != nullptr) DeclarerReferencementSimple(u"NumeroVille", FTableVilles, true);
}

std::vector<uint32_t> TXiUtilisateur_Base::GetNumerosParPays(uint32_t ANumeroPays) const {
  TypeUtilisateur cle;
  cle.NumeroPays = ANumeroPays;
  return FIndexPays.ChercherNumeros(cle, 0);
}

std::vector<uint32_t> TXiUtilisateur_Base::GetNumerosParRegion(uint32_t ANumeroRegion) const {
  TypeUtilisateur cle;
  cle.NumeroRegion = ANumeroRegion;
  return FIndexRegion.ChercherNumeros(cle, 0);
}

std::vector<uint32_t> TXiUtilisateur_Base::GetNumerosParVille(uint32_t ANumeroVille) const {
  TypeUtilisateur cle;
  cle.NumeroVille = ANumeroVille;
  return FIndexVille.ChercherNumeros(cle, 0);
}

uint32_t TXiUtilisateur_Base::ChercherNumeroParLogin(const TypeLoginOffusque& ALogin) const {
  TypeUtilisateur cle;
  cle.SecretAuthentification.Login = ALogin.Dupliquer();
  const uint32_t numero = FIndexLogin.ChercherEtLire(cle, 0);
  if (numero == 0 || ALogin.ModeComparaison == kModeLoginSansCasseNiAccents) return numero;
  return ALogin.MemeValeurQue(cle.SecretAuthentification.Login) ? numero : 0;
}

uint32_t TXiUtilisateur_Base::ChercherNumeroParLoginTexte(StringView ALogin) const {
  return ChercherNumeroParLogin(TypeLoginOffusque(ALogin));
}

uint32_t TXiUtilisateur_Base::ChercherNumeroParNomPrenom(StringView ANom, StringView APrenom) const {
  TypeUtilisateur cle;
  cle.Nom = String(ANom);
  cle.Prenom = String(APrenom);
  return FIndexNom.ChercherNumero(cle, 0);
}

TypeLoginOffusque TXiUtilisateur_Base::GetLogin(uint32_t ANumero) const {
  const TypeUtilisateur* utilisateur = Contenu(ANumero);
  return utilisateur != nullptr ? utilisateur->SecretAuthentification.Login.Dupliquer() : TypeLoginOffusque(u"");
}

TypeMotDePasseOffusque TXiUtilisateur_Base::GetEmpreinteMotDePasse(uint32_t ANumero) const {
  const TypeUtilisateur* utilisateur = Contenu(ANumero);
  return utilisateur != nullptr ? utilisateur->SecretAuthentification.GetEmpreinteNumerique()
                                : TypeMotDePasseOffusque(u"");
}

String TXiUtilisateur_Base::GetNomAffiche(uint32_t ANumero, uint8_t AFormat) const {
  const TypeUtilisateur* utilisateur = Contenu(ANumero);
  if (utilisateur == nullptr) return String();
  if (utilisateur->Nom.empty()) return utilisateur->SecretAuthentification.Login.GetValeur();
  const String prenoms[] = {utilisateur->Prenom};
  return FormaterNomPersonne(utilisateur->Nom, prenoms, utilisateur->Prenom, utilisateur->Civilite, AFormat);
}

String TXiUtilisateur_Base::GetEmail(uint32_t ANumero) const {
  const TypeUtilisateur* utilisateur = Contenu(ANumero);
  return utilisateur != nullptr ? DechiffrerChaineSensible(utilisateur->Email) : String();
}

bool TXiUtilisateur_Base::EstAdminBasePotentiel(uint32_t ANumero) const {
  return GetFonctions(ANumero).Contient(FU_AdminBasePotentiel);
}

bool TXiUtilisateur_Base::EstSuperAdministrateurParNumero(uint32_t ANumero) const {
  return GetFonctions(ANumero).Contient(FU_SuperAdministrateur);
}

TypeFonctionsUtilisateur TXiUtilisateur_Base::GetFonctions(uint32_t ANumero) const {
  const TypeUtilisateur* utilisateur = Contenu(ANumero);
  return utilisateur != nullptr ? utilisateur->FonctionsUtilisateur : TypeFonctionsUtilisateur();
}

uint32_t TXiUtilisateur_Base::ChercherPremierAvecFonction(TypeFonctionUtilisateur AFonction) const {
  TypeParcoursNumerosXi parcours;
  InitialiserParcours(parcours);
  while (parcours.Suivant()) {
    if (Contenu(parcours.Courant)->FonctionsUtilisateur.Contient(AFonction)) return parcours.Courant;
  }
  return 0;
}

std::vector<uint32_t> TXiUtilisateur_Base::GetNumerosAvecFonction(TypeFonctionUtilisateur AFonction) const {
  std::vector<uint32_t> numeros;
  TypeParcoursNumerosXi parcours;
  InitialiserParcours(parcours);
  while (parcours.Suivant()) {
    if (Contenu(parcours.Courant)->FonctionsUtilisateur.Contient(AFonction)) numeros.push_back(parcours.Courant);
  }
  return numeros;
}

std::vector<uint32_t> TXiUtilisateur_Base::ListerSuperAdministrateursActifs() const {
  std::vector<uint32_t> numeros = GetSuperAdministrateurs();
  std::erase_if(numeros, [this](uint32_t ANumero) { return GetFonctions(ANumero).Contient(FU_Supprime); });
  return numeros;
}

template <class TGarder>
std::vector<uint32_t> TXiUtilisateur_Base::ListerSuperAdministrateursValides(TGarder&& AGarder) const {
  std::vector<uint32_t> numeros;
  TypeParcoursNumerosXi parcours;
  InitialiserParcours(parcours);
  while (parcours.Suivant()) {
    const TypeUtilisateur& utilisateur = *Contenu(parcours.Courant);
    if (EstSuperAdministrateur(utilisateur) && utilisateur.SecretAuthentification.EstUnMotDePasseNonVide() &&
        AGarder(parcours.Courant, utilisateur))
      numeros.push_back(parcours.Courant);
  }
  return numeros;
}

std::vector<uint32_t> TXiUtilisateur_Base::GetSuperAdministrateursValides() const {
  return ListerSuperAdministrateursValides(
      [](uint32_t, const TypeUtilisateur& AUtilisateur) { return !EstConnexionInterdite(AUtilisateur); });
}

int32_t TXiUtilisateur_Base::CompterSuperAdministrateursValides(uint32_t ANumeroExclu) const {
  return static_cast<int32_t>(ListerSuperAdministrateursValides([ANumeroExclu](uint32_t ANumero,
                                                                               const TypeUtilisateur& AUtilisateur) {
                                return ANumero != ANumeroExclu && !EstConnexionInterdite(AUtilisateur);
                              }).size());
}

bool TXiUtilisateur_Base::ExisteSuperAdministrateurValide(bool ASansConnexionInterdite) const {
  return !ListerSuperAdministrateursValides([ASansConnexionInterdite](uint32_t, const TypeUtilisateur& AUtilisateur) {
            return !ASansConnexionInterdite || !EstConnexionInterdite(AUtilisateur);
          }).empty();
}

uint32_t TXiUtilisateur_Base::ChercherPremierSuperAdministrateurValide() const {
  const std::vector<uint32_t> numeros =
      ListerSuperAdministrateursValides([](uint32_t, const TypeUtilisateur&) { return true; });
  return numeros.empty() ? 0 : numeros.front();
}

void TXiUtilisateur_Base::DefinirConnexionInterdite(TypeUtilisateur& AUtilisateur, bool AInterdite) {
  if (AInterdite) {
    AUtilisateur.CaracteristiquesUtilisateur.Inclure(CU_ConnexionInterdite);
  } else {
    AUtilisateur.CaracteristiquesUtilisateur.Exclure(CU_ConnexionInterdite);
  }
}

bool TXiUtilisateur_Base::EstConnexionInterditeParNumero(uint32_t ANumero) const {
  return EstConnexionInterdite(*static_cast<const TypeUtilisateur*>(GetObjetArticle(ANumero, absException)->Contenu()));
}

TXiUtilisateur::TXiUtilisateur(TXiClientServeur_* ATablePays, TXiClientServeur_* ATableRegions,
                               TXiClientServeur_* ATableVilles)
    : TXiUtilisateur_Base(ATablePays, ATableRegions, ATableVilles) {
  AjouterHook(new THookArticlesProteges(this));
}

void TXiUtilisateur::InitialiserArticle(TypeUtilisateur& AUtilisateur) {
  TXiUtilisateur_Base::InitialiserArticle(AUtilisateur);
  AUtilisateur.SecretAuthentification.Initialiser();
  AUtilisateur.GestionDoubleAuthentification.Initialiser();
  AUtilisateur.Synchronise = true;
  AUtilisateur.FonctionsUtilisateur = kFonctionsNouvelUtilisateur;
}

void TXiUtilisateur::AjouterNumeroProtege(uint32_t ANumero) {
  static_cast<void>(InsererNumeroTrieUtilisateurs(FEtat.Valeur.NumerosProteges, ANumero));  // once is enough
}

bool TXiUtilisateur::EstNumeroProtege(uint32_t ANumero) const {
  return std::binary_search(FEtat.Valeur.NumerosProteges.begin(), FEtat.Valeur.NumerosProteges.end(), ANumero);
}

void TXiUtilisateur::AjouterNumeroReserve(uint32_t ANumero) {
  static_cast<void>(InsererNumeroTrieUtilisateurs(FEtat.Valeur.NumerosReserves, ANumero));  // once is enough
}

bool TXiUtilisateur::EstNumeroReserve(uint32_t ANumero) const {
  return std::binary_search(FEtat.Valeur.NumerosReserves.begin(), FEtat.Valeur.NumerosReserves.end(), ANumero);
}

bool TXiUtilisateur::ArticleModifiable(uint32_t ANumero) {
  return TXiUtilisateur_Base::ArticleModifiable(ANumero) && !EstNumeroProtege(ANumero);
}

bool TXiUtilisateur::ArticleSupprimable(uint32_t ANumero) {
  return TXiUtilisateur_Base::ArticleSupprimable(ANumero) && !EstNumeroProtege(ANumero);
}

void TXiUtilisateur::ViderTable() {
  TXiUtilisateur_Base::ViderTable();
  FEtat.Valeur = TEtatUtilisateurs();
}

TCustomXi* TXiUtilisateur::DebutTransaction() {
  TCustomXi* table = TXiUtilisateur_Base::DebutTransaction();
  FEtat.Debut();
  return table;
}

TCustomXi* TXiUtilisateur::ValiderTransaction() {
  TCustomXi* table = TXiUtilisateur_Base::ValiderTransaction();
  FEtat.Valider();
  return table;
}

TCustomXi* TXiUtilisateur::AnnulerTransaction() {
  TCustomXi* table = TXiUtilisateur_Base::AnnulerTransaction();
  FEtat.Annuler();
  return table;
}

TXiServeurDonnees_Base::TXiServeurDonnees_Base()
    : FIndexGUID(CreerIndex(true, {u"GUID"})),
      FIndexNomSysteme(CreerIndex(true, {u"NomSysteme"})),
      FIndexNomPublie(CreerIndexAvecFiltre(TFiltreIndexXi{TProcModeIndex_{&ModeIndexNomPublie, this}, nullptr},
                                           {u"NomPublie"})) {}

TypeModeIndexation TXiServeurDonnees_Base::ModeIndexNomPublie(const void* ATable, const void* AContenu) {
  return static_cast<const TXiServeurDonnees_Base*>(ATable)->AvecNomPublie(
             *static_cast<const TypeServeurDonnees*>(AContenu))
             ? modeUnique
             : modeNonIndexe;
}

uint32_t TXiServeurDonnees_Base::ChercherNumeroParGUID(StringView AGUID) const {
  TypeServeurDonnees cle;
  cle.GUID = String(AGUID);
  return FIndexGUID.ChercherNumero(cle, 0);
}

uint32_t TXiServeurDonnees_Base::ChercherNumeroParNomSysteme(StringView ANomSysteme) const {
  TypeServeurDonnees cle;
  cle.NomSysteme = String(ANomSysteme);
  return FIndexNomSysteme.ChercherNumero(cle, 0);
}

uint32_t TXiServeurDonnees_Base::ChercherNumeroParNomPublie(StringView ANomPublie) const {
  if (ANomPublie.empty()) return 0;
  TypeServeurDonnees cle;
  cle.NomPublie = String(ANomPublie);
  return FIndexNomPublie.ChercherNumero(cle, 0);
}

void TXiServeurDonnees_Base::InitialiserArticle(TypeServeurDonnees& AServeur) {
  TXiClientServeur::InitialiserArticle(AServeur);
  AServeur.Synchronise = true;
}

TXiServeurDonnees::TXiServeurDonnees() { AjouterHook(new THookArticlesProteges(this)); }

bool TXiServeurDonnees::ArticleSupprimable(uint32_t ANumero) {
  return TXiServeurDonnees_Base::ArticleSupprimable(ANumero) && ANumero != NumeroServeurDonneesUnique();
}

void TXiServeurDonnees::ViderTable() {
  TXiServeurDonnees_Base::ViderTable();
  FNumeroServeurDonneesUnique.Valeur = 0;
}

TCustomXi* TXiServeurDonnees::DebutTransaction() {
  TCustomXi* table = TXiServeurDonnees_Base::DebutTransaction();
  FNumeroServeurDonneesUnique.Debut();
  return table;
}

TCustomXi* TXiServeurDonnees::ValiderTransaction() {
  TCustomXi* table = TXiServeurDonnees_Base::ValiderTransaction();
  FNumeroServeurDonneesUnique.Valider();
  return table;
}

TCustomXi* TXiServeurDonnees::AnnulerTransaction() {
  TCustomXi* table = TXiServeurDonnees_Base::AnnulerTransaction();
  FNumeroServeurDonneesUnique.Annuler();
  return table;
}

TXiServeurSecondaire_Base::TXiServeurSecondaire_Base(TXiClientServeur_* ATableServeursDonnees)
    : FTableServeursDonnees(ATableServeursDonnees),
      FIndexGUID(CreerIndex(true, {u"GUID"})),
      FIndexCle(CreerIndex(true, {u"NumeroServeurDonnees", u"Genre", u"NomPublie"})) {}

void TXiServeurSecondaire_Base::DeclarerReferencements() {
  DeclarerReferencementSimple(u"NumeroServeurDonnees", FTableServeursDonnees, false);
}

void TXiServeurSecondaire_Base::InitialiserArticle(TypeServeurSecondaire& AServeur) {
  TXiClientServeur::InitialiserArticle(AServeur);
  AServeur.Synchronise = true;
}

uint32_t TXiServeurSecondaire_Base::ChercherNumeroParGUID(StringView AGUID) const {
  TypeServeurSecondaire cle;
  cle.GUID = String(AGUID);
  return FIndexGUID.ChercherNumero(cle, 0);
}

uint32_t TXiServeurSecondaire_Base::ChercherNumeroParCle(uint32_t ANumeroServeurDonnees,
                                                         TypeGenreServeurSecondaire AGenre,
                                                         StringView ANomPublie) const {
  TypeServeurSecondaire cle;
  cle.NumeroServeurDonnees = ANumeroServeurDonnees;
  cle.Genre = AGenre;
  cle.NomPublie = String(ANomPublie);
  return FIndexCle.ChercherNumero(cle, 0);
}

std::vector<uint32_t> TXiServeurSecondaire_Base::GetNumerosParServeurDonnees(uint32_t ANumeroServeurDonnees) const {
  TypeServeurSecondaire cle;
  cle.NumeroServeurDonnees = ANumeroServeurDonnees;
  return FIndexCle.ChercherNumeros(cle, 1);
}

std::vector<uint32_t> TXiServeurSecondaire_Base::GetNumerosParServeurDonneesEtGenre(
    uint32_t ANumeroServeurDonnees, TypeGenreServeurSecondaire AGenre) const {
  TypeServeurSecondaire cle;
  cle.NumeroServeurDonnees = ANumeroServeurDonnees;
  cle.Genre = AGenre;
  return FIndexCle.ChercherNumeros(cle, 2);
}

TXiUtilisateurServeurDonnees_Base::TXiUtilisateurServeurDonnees_Base(TXiClientServeur_* ATableServeursDonnees)
    : FTableServeursDonnees(ATableServeursDonnees),
      FIndexIdentifiant(CreerIndex(true, {u"Identifiant"})),
      FIndexServeur(CreerIndex(false, {u"NumeroServeurDonnees"})) {}

void TXiUtilisateurServeurDonnees_Base::DeclarerReferencements() {
  DeclarerReferencementSimple(u"NumeroServeurDonnees", FTableServeursDonnees, false);
}

uint32_t TXiUtilisateurServeurDonnees_Base::ChercherNumeroParIdentifiant(const TGUID& AIdentifiant) const {
  TypeUtilisateurServeurDonnees cle;
  cle.Identifiant = AIdentifiant;
  return FIndexIdentifiant.ChercherNumero(cle, 0);
}

std::vector<uint32_t> TXiUtilisateurServeurDonnees_Base::GetNumerosParServeurDonnees(
    uint32_t ANumeroServeurDonnees) const {
  TypeUtilisateurServeurDonnees cle;
  cle.NumeroServeurDonnees = ANumeroServeurDonnees;
  return FIndexServeur.ChercherNumeros(cle, 0);
}

TXiAffectationUtilisateur_Base::TXiAffectationUtilisateur_Base(TXiGroupeUtilisateurs* ATableGroupes,
                                                               TXiServeurDonnees* ATableServeursDonnees,
                                                               TXiUtilisateur* ATableUtilisateurs)
    : FTableGroupes(ATableGroupes),
      FTableServeursDonnees(ATableServeursDonnees),
      FTableUtilisateurs(ATableUtilisateurs),
      FIndexServeurUtilisateur(CreerIndex(true, {u"NumeroServeurDonnees", u"NumeroUtilisateur"})),
      FIndexGroupe(CreerIndex(false, {u"NumeroGroupeUtilisateurs"})),
      FIndexUtilisateur(CreerIndex(false, {u"NumeroUtilisateur"})) {}

void TXiAffectationUtilisateur_Base::DeclarerReferencements() {
  DeclarerReferencementSimple(u"NumeroGroupeUtilisateurs", FTableGroupes, false);
  DeclarerReferencementSimple(u"NumeroServeurDonnees", FTableServeursDonnees, false);
  DeclarerReferencementSimple(u"NumeroUtilisateur", FTableUtilisateurs, false);
}

uint32_t TXiAffectationUtilisateur_Base::ChercherNumero(uint32_t ANumeroServeurDonnees,
                                                        uint32_t ANumeroUtilisateur) const {
  TypeAffectationUtilisateur cle;
  cle.NumeroServeurDonnees = ANumeroServeurDonnees;
  cle.NumeroUtilisateur = ANumeroUtilisateur;
  return FIndexServeurUtilisateur.ChercherNumero(cle, 0);
}

uint32_t TXiAffectationUtilisateur_Base::ChercherAffectation(uint32_t ANumeroUtilisateur,
                                                             uint32_t ANumeroServeurDonnees,
                                                             TypeAffectationUtilisateur& AAffectation) const {
  AAffectation = TypeAffectationUtilisateur();
  AAffectation.NumeroServeurDonnees = ANumeroServeurDonnees;
  AAffectation.NumeroUtilisateur = ANumeroUtilisateur;
  return FIndexServeurUtilisateur.ChercherEtLire(AAffectation, 0);
}

std::vector<uint32_t> TXiAffectationUtilisateur_Base::GetNumerosParGroupe(uint32_t ANumeroGroupe) const {
  TypeAffectationUtilisateur cle;
  cle.NumeroGroupeUtilisateurs = ANumeroGroupe;
  return FIndexGroupe.ChercherNumeros(cle, 0);
}

std::vector<uint32_t> TXiAffectationUtilisateur_Base::GetNumerosParServeurDonnees(
    uint32_t ANumeroServeurDonnees) const {
  TypeAffectationUtilisateur cle;
  cle.NumeroServeurDonnees = ANumeroServeurDonnees;
  return FIndexServeurUtilisateur.ChercherNumeros(cle, 1);
}

std::vector<uint32_t> TXiAffectationUtilisateur_Base::GetNumerosParUtilisateur(uint32_t ANumeroUtilisateur) const {
  TypeAffectationUtilisateur cle;
  cle.NumeroUtilisateur = ANumeroUtilisateur;
  return FIndexUtilisateur.ChercherNumeros(cle, 0);
}

std::vector<uint32_t> TXiAffectationUtilisateur_Base::GetUtilisateursDuGroupeSurServeur(
    uint32_t ANumeroGroupe, uint32_t ANumeroServeurDonnees) const {
  std::vector<uint32_t> utilisateurs;
  TypeAffectationUtilisateur cle;
  cle.NumeroGroupeUtilisateurs = ANumeroGroupe;
  ParcourirDepuis(FIndexGroupe, cle, 0, [&](uint32_t, const TypeAffectationUtilisateur& AAffectation) {
    if (AAffectation.NumeroServeurDonnees == ANumeroServeurDonnees)
      utilisateurs.push_back(AAffectation.NumeroUtilisateur);
    return true;
  });
  return utilisateurs;
}

uint32_t TXiAffectationUtilisateur_Base::GetNumeroGroupe(uint32_t ANumeroUtilisateur,
                                                         uint32_t ANumeroServeurDonnees) const {
  if (FTableUtilisateurs->EstSPR(ANumeroUtilisateur)) return FTableGroupes->GetNumeroGroupeAdministrateurs();
  TypeAffectationUtilisateur affectation;
  return ChercherAffectation(ANumeroUtilisateur, ANumeroServeurDonnees, affectation) != 0
             ? affectation.NumeroGroupeUtilisateurs
             : 0;
}

uint32_t TXiAffectationUtilisateur_Base::GetGroupe(uint32_t ANumeroUtilisateur, uint32_t ANumeroServeurDonnees,
                                                   TypeGroupeUtilisateurs& AGroupe) const {
  const uint32_t groupe = GetNumeroGroupe(ANumeroUtilisateur, ANumeroServeurDonnees);
  if (groupe != 0) AGroupe = FTableGroupes->GetArticle(groupe);
  return groupe;
}

bool TXiAffectationUtilisateur_Base::EssayerGetAutorisation(uint32_t ANumeroUtilisateur,
                                                            uint32_t ANumeroServeurDonnees,
                                                            TypeGenreAutorisation& AAutorisation) const {
  if (!FTableUtilisateurs->ArticleExiste(ANumeroUtilisateur)) return false;
  if (FTableUtilisateurs->EstSPR(ANumeroUtilisateur)) {
    AAutorisation = GA_Admin;
    return true;
  }
  TypeGroupeUtilisateurs groupe;
  if (GetGroupe(ANumeroUtilisateur, ANumeroServeurDonnees, groupe) == 0) return false;
  AAutorisation = groupe.Autorisations;
  return true;
}

TypeGenreAutorisation TXiAffectationUtilisateur_Base::GetAutorisation(uint32_t ANumeroUtilisateur,
                                                                      uint32_t ANumeroServeurDonnees) const {
  TypeGenreAutorisation autorisation = GA_Consult;
  if (!EssayerGetAutorisation(ANumeroUtilisateur, ANumeroServeurDonnees, autorisation))
    throw EExceptionDroitsInsuffisants(ChargerChaineRessource(I_SessionUtilisateur_RS_DroitsInsuffisants));
  return autorisation;
}

bool TXiAffectationUtilisateur_Base::AUneAutorisationParmi(uint32_t ANumeroUtilisateur,
                                                           const TypeGenresAutorisation& AAutorisations) const {
  if (FTableUtilisateurs->EstSPR(ANumeroUtilisateur)) return AAutorisations.Contient(GA_Admin);
  TypeGroupeUtilisateurs groupe;
  for (const uint32_t serveur : FTableServeursDonnees->GetNumerosArticles()) {
    if (GetGroupe(ANumeroUtilisateur, serveur, groupe) != 0 && AAutorisations.Contient(groupe.Autorisations))
      return true;
  }
  return false;
}

std::vector<uint32_t> TXiAffectationUtilisateur_Base::GetServeursDonneesAdministres(
    uint32_t ANumeroUtilisateur) const {
  std::vector<uint32_t> serveurs;
  if (FTableUtilisateurs->EstSPR(ANumeroUtilisateur)) {
    serveurs = FTableServeursDonnees->GetNumerosArticles();
  } else if (FTableUtilisateurs->EstAdminBasePotentiel(ANumeroUtilisateur)) {
    TypeGroupeUtilisateurs groupe;
    for (const uint32_t affectation : GetNumerosParUtilisateur(ANumeroUtilisateur)) {
      const uint32_t serveur = Contenu(affectation)->NumeroServeurDonnees;
      if (GetGroupe(ANumeroUtilisateur, serveur, groupe) != 0 && groupe.Autorisations == GA_Admin)
        serveurs.push_back(serveur);
    }
  }
  std::sort(serveurs.begin(), serveurs.end());
  serveurs.erase(std::unique(serveurs.begin(), serveurs.end()), serveurs.end());
  return serveurs;
}

bool TXiAffectationUtilisateur_Base::EstAdministrateurServeurDonnees(uint32_t ANumeroUtilisateur,
                                                                     uint32_t ANumeroServeurDonnees) const {
  if (FTableUtilisateurs->EstSPR(ANumeroUtilisateur)) return true;
  TypeAffectationUtilisateur affectation;
  if (ChercherAffectation(ANumeroUtilisateur, ANumeroServeurDonnees, affectation) == 0) return false;
  const TypeGroupeUtilisateurs* groupe = FTableGroupes->Contenu(affectation.NumeroGroupeUtilisateurs);
  return groupe != nullptr && groupe->Autorisations == GA_Admin;
}

void TXiAffectationUtilisateur::InitialiserArticle(TypeAffectationUtilisateur& AAffectation) {
  TXiAffectationUtilisateur_Base::InitialiserArticle(AAffectation);
  AAffectation.Synchronise = true;
}

std::vector<uint32_t> TRequetesUtilisateur::GetUtilisateursAffectablesAuGroupe(uint32_t ANumeroServeurDonnees,
                                                                               uint32_t ANumeroGroupe) const {
  const bool administrateurs = FTableGroupes->EstGroupeAdministrateurs(ANumeroGroupe);
  std::vector<uint32_t> utilisateurs;
  TypeParcoursNumerosXi parcours;
  FTableUtilisateurs->InitialiserParcours(parcours);
  while (parcours.Suivant()) {
    const uint32_t numero = parcours.Courant;
    const TypeFonctionsUtilisateur fonctions = FTableUtilisateurs->GetFonctions(numero);
    if (administrateurs ? !fonctions.Contient(FU_AdminBasePotentiel) : fonctions.Contient(FU_SuperAdministrateur))
      continue;
    if (FTableUtilisateurs->EstSPR(numero)) continue;
    const uint32_t groupe = FTableAffectations->GetNumeroGroupe(numero, ANumeroServeurDonnees);
    if (groupe != 0 && groupe != ANumeroGroupe) continue;
    utilisateurs.push_back(numero);
  }
  return utilisateurs;
}

}  // namespace ql
