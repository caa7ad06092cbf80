#include "controller/baseutilisateurs/TablesUtilisateursBU.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <iterator>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <typeinfo>
#include <unordered_map>
#include <unordered_set>
#include <utility>

#include "comm/administration/NomPersonne.h"
#include "controller/baseutilisateurs/CreationIndexBU.h"
#include "framework/base/ComparaisonLocale.h"
#include "framework/champs/InfosChamps.h"
#include "framework/invocation/sessions/I_SessionUtilisateur.h"
#include "framework/texte/Chaine.h"
#include "framework/texte/Type_ValeursOffusquees.h"
#include "platform/boucle/AnnotationsThreads.h"
#include "platform/chiffrement/EssaiClesAes.h"
#include "security/chiffrement/ChiffreurSymetrique.h"

namespace ql {

TXiSousFamilleBU_Base::TXiSousFamilleBU_Base(TXiFamilleBU* ATableFamilles)
    : FTableFamilles(ATableFamilles),
      FIndexFamilleNom(CreerIndex(true, {u"NumeroFamille", u"Nom"})),
      FIndexGUID(CreerIndex(true, {u"GUID"})) {}

void TXiSousFamilleBU_Base::DeclarerReferencements() {
  TXiClientServeur<TypeSousFamilleBU>::DeclarerReferencements();
  DeclarerReferencementSimple(u"NumeroFamille", FTableFamilles, false);
}

uint32_t TXiSousFamilleBU_Base::ChercherNumeroParFamilleEtNom(uint32_t ANumeroFamille, StringView ANom) const {
  TypeSousFamilleBU cle;
  cle.NumeroFamille = ANumeroFamille;
  cle.Nom = String(ANom);
  return FIndexFamilleNom.ChercherNumero(cle, 0);
}

uint32_t TXiSousFamilleBU_Base::ChercherNumeroParGUID(const TGUID& AGUID) const {
  TypeSousFamilleBU cle;
  cle.GUID = AGUID;
  return FIndexGUID.ChercherNumero(cle, 0);
}

std::vector<uint32_t> TXiSousFamilleBU_Base::GetNumerosParFamille(uint32_t ANumeroFamille) const {
  TypeSousFamilleBU cle;
  cle.NumeroFamille = ANumeroFamille;
  return FIndexFamilleNom.ChercherNumeros(cle, 1);
}

uint32_t TXiSousFamilleBU_Base::GetNumeroFamille(uint32_t ANumeroSousFamille) const {
  const TypeSousFamilleBU* sousFamille = Contenu(ANumeroSousFamille);
  return sousFamille != nullptr ? sousFamille->NumeroFamille : 0;
}

TXiModeleServeurDonnees_Base::TXiModeleServeurDonnees_Base()
    : FIndexNom(CreerIndex(true, {u"NomModeleServeurDonnees"})) {}

uint32_t TXiModeleServeurDonnees_Base::ChercherNumeroParNom(StringView ANom) const {
  TypeModeleServeurDonnees cle;
  cle.NomModeleServeurDonnees = String(ANom);
  return FIndexNom.ChercherNumero(cle, 0);
}

std::vector<uint32_t> TXiModeleServeurDonnees_Base::GetNumerosParNom() const {
  const std::vector<uint32_t> numeros = GetNumerosArticles();
  return FIndexNom.Index()->TrierNumeros(numeros, true);
}

namespace {

constexpr TCompareOptions kModeLoginSansCasseNiAccents{coIgnoreCase, coIgnoreNonSpace};

// The changes a closed level kept by a hook for the next one has room for,
// at most.
constexpr size_t kChangementsGardes = 256;

// Sort keys made earlier give the comparers' order unless a replacement
// comparison is installed.
bool ClesTriEnVigueur(const void*) { return RemplacantCompareString() == nullptr; }

// Inserts ANumero into the sorted ANumeros; false when it was there.
bool InsererNumeroTrieUtilisateurs(std::vector<uint32_t>& ANumeros, uint32_t ANumero) {
  const auto place = std::lower_bound(ANumeros.begin(), ANumeros.end(), ANumero);
  if (place != ANumeros.end() && *place == ANumero) return false;
  ANumeros.insert(place, ANumero);
  return true;
}

// The login as the login searches fold it: case and accents removed.
String PlierLogin(StringView ALogin) { return NormaliserPourComparaison(ALogin, kModeLoginSansCasseNiAccents, false); }

}  // namespace

// Each indexed user's login folded once (PlierLogin), by number and by
// folded text, so that a login search folds the searched login once and
// finds its user by hashing. It leaves out the users the login index leaves
// out and follows the same hook calls (additions, changes,
// deletions, emptying, commits and rollbacks), so both always hold the same
// users. Each transaction level journals the logins it replaces; emptying
// the table in a level keeps the whole data as that level's backup.
// The data is made from the table at the first search only (a table that is
// filled and never searched, such as a file read to be merged, spends
// nothing on it), then follows the table. The levels open when it was made
// journalled none of their earlier changes: rolling one of them back drops
// the data, made again at the next search.
class TXiUtilisateur_Base::TLoginsNormalises : public THookXi {
 public:
  explicit TLoginsNormalises(TCustomXi* AXi) : THookXi(AXi) {}

  // The numbers whose folded login is ACle: one, or more only for logins
  // that fold alike though the locale comparison tells them apart.
  [[nodiscard]] std::span<const uint32_t> Chercher(const String& ACle) {
    Construire();
    const auto place = FDonnees.ParCle.find(ACle);
    return place != FDonnees.ParCle.end() ? std::span<const uint32_t>(place->second) : std::span<const uint32_t>();
  }

  void SurAjout(uint32_t ANumero) override {
    if (FConstruit) Definir(ANumero, LoginDe(ANumero));
  }
  bool AutoriserModification(uint32_t ANumero, const void* AContenuCourant, const void* ANouveauContenu) override {
    // The login is folded and keyed from its block alone: the same block,
    // the same entry.
    FModifieSansLogin =
        static_cast<const TypeUtilisateur*>(AContenuCourant)->SecretAuthentification.Login.ValeurOffusquee ==
                static_cast<const TypeUtilisateur*>(ANouveauContenu)->SecretAuthentification.Login.ValeurOffusquee
            ? ANumero
            : 0;
    return true;
  }
  // A change that keeps the login's block changes no entry.
  bool ModificationSansEffet(uint32_t ANumero) const override { return FModifieSansLogin == ANumero; }
  void SurModification(uint32_t ANumero) override {
    const bool memeLogin = std::exchange(FModifieSansLogin, 0) == ANumero;
    if (FConstruit && !memeLogin) Definir(ANumero, LoginDe(ANumero));
  }
  void AvantSuppression(std::span<const uint32_t> ANumeros) override {
    if (!FConstruit) return;
    for (const uint32_t numero : ANumeros) Definir(numero, std::nullopt);
  }
  void SurVidage() override {
    if (!FConstruit) return;
    TEtat* niveau = FNiveaux.empty() ? nullptr : FNiveaux.back();
    if (niveau != nullptr && !niveau->Sauvegarde) {
      niveau->Sauvegarde = std::move(FDonnees);
      niveau->LongueurAvantSauvegarde = niveau->Journal.size();
    }
    FDonnees = TDonnees();
  }
  std::unique_ptr<TEtatHookXi> OuvertureTransaction() override {
    std::unique_ptr<TEtat> etat = FEtatLibre ? std::move(FEtatLibre) : std::make_unique<TEtat>(FNiveaux);
    FNiveaux.push_back(etat.get());
    return etat;
  }
  void RendreEtatTransaction(std::unique_ptr<TEtatHookXi> AEtat) override {
    TEtatHookXi* rendu = AEtat.get();
    if (rendu == nullptr || typeid(*rendu) != typeid(TEtat)) return;
    auto* etat = static_cast<TEtat*>(rendu);
    if (&etat->Niveaux != &FNiveaux || FEtatLibre != nullptr) return;
    Depiler(etat);
    // A level that journalled many changes does not keep their room.
    if (etat->Journal.capacity() > kChangementsGardes) return;
    // Emptied now: the logins it journalled do not wait for the next level.
    etat->Journal.clear();
    etat->Sauvegarde.reset();
    etat->LongueurAvantSauvegarde = 0;
    FEtatLibre.reset(static_cast<TEtat*>(AEtat.release()));
  }
  void AnnulationTransaction(TEtatHookXi* AEtat) override {
    const bool ouvertALaConstruction = Rang(AEtat) < FNiveauxALaConstruction;
    TEtat* etat = Depiler(AEtat);
    if (!FConstruit) return;
    if (ouvertALaConstruction) {
      // Its changes before the data was made are in no journal.
      FDonnees = TDonnees();
      FConstruit = false;
      return;
    }
    if (etat->Sauvegarde) {
      FDonnees = std::move(*etat->Sauvegarde);
      etat->Journal.resize(etat->LongueurAvantSauvegarde);
    }
    for (auto changement = etat->Journal.rbegin(); changement != etat->Journal.rend(); ++changement) {
      Remplacer(changement->Numero, std::move(changement->Ancien));
    }
  }
  void ValidationTransaction(TEtatHookXi* AEtat) override {
    TEtat* etat = Depiler(AEtat);
    // The enclosing level takes the changes over, unless its own backup
    // already predates them.
    if (FNiveaux.empty() || FNiveaux.back()->Sauvegarde) return;
    TEtat* englobant = FNiveaux.back();
    size_t longueur = etat->Journal.size();
    if (etat->Sauvegarde) {
      longueur = etat->LongueurAvantSauvegarde;
      englobant->Sauvegarde = std::move(etat->Sauvegarde);
      englobant->LongueurAvantSauvegarde = englobant->Journal.size() + longueur;
    }
    std::move(etat->Journal.begin(), etat->Journal.begin() + static_cast<std::ptrdiff_t>(longueur),
              std::back_inserter(englobant->Journal));
  }

 private:
  // An indexed login, folded.
  struct TLogin {
    String Pli;
  };
  struct TDonnees {
    std::unordered_map<uint32_t, TLogin> ParNumero;
    std::unordered_map<String, std::vector<uint32_t>> ParCle;
  };
  struct TChangement {
    uint32_t Numero = 0;
    std::optional<TLogin> Ancien;  // none: the user was not indexed
  };
  // One transaction level: the changes made in it, oldest first, and the
  // data as the level emptied them (the changes after that point no longer
  // matter to its rollback).
  struct TEtat : TEtatHookXi {
    explicit TEtat(std::vector<TEtat*>& ANiveaux) : Niveaux(ANiveaux) {}
    // A level dropped without being closed (a failed opening) leaves the stack.
    ~TEtat() override { std::erase(Niveaux, this); }
    TEtat(const TEtat&) = delete;
    TEtat& operator=(const TEtat&) = delete;

    std::vector<TEtat*>& Niveaux;
    std::vector<TChangement> Journal;
    std::optional<TDonnees> Sauvegarde;
    size_t LongueurAvantSauvegarde = 0;
  };

  // Makes the data from the table's users, once; journals nothing.
  void Construire() {
    if (FConstruit) return;
    FDonnees = TDonnees();
    for (const uint32_t numero : GetXi()->GetNumerosArticles()) {
      if (std::optional<TLogin> login = LoginDe(numero)) Remplacer(numero, std::move(login));
    }
    FConstruit = true;
    FNiveauxALaConstruction = FNiveaux.size();
  }
  // The place of AEtat among the open levels, outermost first.
  size_t Rang(const TEtatHookXi* AEtat) const {
    return static_cast<size_t>(std::find(FNiveaux.begin(), FNiveaux.end(), AEtat) - FNiveaux.begin());
  }
  // The login of a user the login index holds; none for the others (see
  // CreerIndexLogin).
  std::optional<TLogin> LoginDe(uint32_t ANumero) const {
    const auto* utilisateur = static_cast<const TypeUtilisateur*>(GetXi()->GetContenuArticle(ANumero));
    if (utilisateur == nullptr || !utilisateur->SecretAuthentification.Login.EstDefinie()) return std::nullopt;
    String login = utilisateur->SecretAuthentification.Login.GetValeur();
    if (login.empty()) return std::nullopt;
    return TLogin{PlierLogin(login)};
  }
  // Removes ANumero from the list of AValeur in AListes.
  template <class TCle>
  static void Retirer(std::unordered_map<TCle, std::vector<uint32_t>>& AListes, const TCle& AValeur,
                      uint32_t ANumero) {
    const auto numeros = AListes.find(AValeur);
    std::erase(numeros->second, ANumero);
    if (numeros->second.empty()) AListes.erase(numeros);
  }
  // Gives ANumero the login ALogin (none: out of the search), and answers
  // the one it had.
  std::optional<TLogin> Remplacer(uint32_t ANumero, std::optional<TLogin> ALogin) {
    std::optional<TLogin> ancien;
    if (const auto place = FDonnees.ParNumero.find(ANumero); place != FDonnees.ParNumero.end()) {
      Retirer(FDonnees.ParCle, place->second.Pli, ANumero);
      ancien = std::move(place->second);
      FDonnees.ParNumero.erase(place);
    }
    if (ALogin) {
      FDonnees.ParCle[ALogin->Pli].push_back(ANumero);
      FDonnees.ParNumero.emplace(ANumero, std::move(*ALogin));
    }
    return ancien;
  }
  // The same, journalled in the current level.
  void Definir(uint32_t ANumero, std::optional<TLogin> ALogin) {
    std::optional<TLogin> ancien = Remplacer(ANumero, std::move(ALogin));
    if (!FNiveaux.empty() && !FNiveaux.back()->Sauvegarde) {
      FNiveaux.back()->Journal.push_back({ANumero, std::move(ancien)});
    }
  }
  TEtat* Depiler(TEtatHookXi* AEtat) {
    auto* etat = static_cast<TEtat*>(AEtat);
    std::erase(FNiveaux, etat);
    FNiveauxALaConstruction = std::min(FNiveauxALaConstruction, FNiveaux.size());
    return etat;
  }

  // Whether FDonnees holds the table's logins (made at the first search).
  bool FConstruit = false;
  // How many levels were open when the data was made, still open.
  size_t FNiveauxALaConstruction = 0;
  // The article whose change AutoriserModification found keeping its login
  // block, 0 for none; SurModification of the same change takes it.
  uint32_t FModifieSansLogin = 0;
  TDonnees FDonnees;
  // The open levels, innermost last (owned by the table's transactions).
  std::vector<TEtat*> FNiveaux;
  // A closed level kept for the next opening (after FNiveaux: it goes first).
  std::unique_ptr<TEtat> FEtatLibre;
};

// Each user's identification key (the digest ChiffreurDepuisLogin is made
// of), enciphered under a mask of its own (each entry under a nonce never
// used before), so that a search costs one key expansion and one block per
// user instead of a login restored, normalised and hashed and a cipher made.
// The users that the hook calls name (additions, changes of the login's
// block, deletions) are marked and their keys made again at the next
// search; emptying the table marks it whole. A rollback marks again the
// users its level changed, and the whole table when the keys were made whole
// while the level was open (its earlier changes were marked in no level).
// The hook calls come from the table's thread, the searches from any: both
// take the lock.
class TXiUtilisateur_Base::TClesIdentification : public THookXi {
 public:
  explicit TClesIdentification(TCustomXi* AXi) : THookXi(AXi) {}

  [[nodiscard]] std::vector<uint32_t> ChercherCandidats(std::span<const uint8_t> ADefi,
                                                        std::span<const uint8_t> AReponse) {
    platform::TPriseMutex prise(FVerrou);
    MettreAJour();
    // One cipher for the search, keyed again for each user.
    platform::TEssaiClesAes256Cbc essai(FMasque, ADefi, AReponse);
    std::vector<uint32_t> candidats;
    for (const TEntree& entree : FEntrees) {
      if (essai.PremierBlocConcorde(entree.Nonce, entree.Cle)) candidats.push_back(entree.Numero);
    }
    return candidats;
  }

  void SurAjout(uint32_t ANumero) override { Marquer(ANumero); }
  bool AutoriserModification(uint32_t ANumero, const void* AContenuCourant, const void* ANouveauContenu) override {
    // The key is made from the login's block alone: the same block, the
    // same key.
    const bool memeLogin =
        static_cast<const TypeUtilisateur*>(AContenuCourant)->SecretAuthentification.Login.ValeurOffusquee ==
        static_cast<const TypeUtilisateur*>(ANouveauContenu)->SecretAuthentification.Login.ValeurOffusquee;
    FModifieSansLogin = memeLogin ? ANumero : 0;
    return true;
  }
  // A change that keeps the login's block marks no user.
  bool ModificationSansEffet(uint32_t ANumero) const override { return FModifieSansLogin == ANumero; }
  void SurModification(uint32_t ANumero) override {
    if (std::exchange(FModifieSansLogin, 0) == ANumero) return;
    Marquer(ANumero);
  }
  void SurSuppression(std::span<const uint32_t> ANumeros) override {
    for (const uint32_t numero : ANumeros) Marquer(numero);
  }
  void SurVidage() override {
    platform::TPriseMutex prise(FVerrou);
    FToutRefaire = true;
  }
  std::unique_ptr<TEtatHookXi> OuvertureTransaction() override {
    // Made outside the lock, which its destructor takes if the push fails.
    std::unique_ptr<TEtat> etat =
        FEtatLibre != nullptr ? std::move(FEtatLibre) : std::make_unique<TEtat>(*this, uint64_t{0});
    {
      platform::TPriseMutex prise(FVerrou);
      etat->Generation = FGeneration;
      FNiveaux.push_back(etat.get());
    }
    return etat;
  }
  void RendreEtatTransaction(std::unique_ptr<TEtatHookXi> AEtat) override {
    TEtatHookXi* rendu = AEtat.get();
    if (rendu == nullptr || typeid(*rendu) != typeid(TEtat)) return;
    auto* etat = static_cast<TEtat*>(rendu);
    if (&etat->Hook != this || FEtatLibre != nullptr) return;
    {
      platform::TPriseMutex prise(FVerrou);
      Depiler(etat);
    }
    // A level that marked many users does not keep their room.
    if (etat->Numeros.capacity() > kChangementsGardes) return;
    etat->Numeros.clear();
    FEtatLibre.reset(static_cast<TEtat*>(AEtat.release()));
  }
  void AnnulationTransaction(TEtatHookXi* AEtat) override {
    platform::TPriseMutex prise(FVerrou);
    TEtat* etat = Depiler(AEtat);
    if (FToutRefaire) return;
    if (etat->Generation != FGeneration) {
      FToutRefaire = true;
      return;
    }
    FAMettreAJour.insert(etat->Numeros.begin(), etat->Numeros.end());
  }
  void ValidationTransaction(TEtatHookXi* AEtat) override {
    platform::TPriseMutex prise(FVerrou);
    TEtat* etat = Depiler(AEtat);
    // A rollback of the enclosing level undoes these changes too.
    if (!FNiveaux.empty()) {
      std::vector<uint32_t>& englobant = FNiveaux.back()->Numeros;
      englobant.insert(englobant.end(), etat->Numeros.begin(), etat->Numeros.end());
    }
  }

 private:
  struct TEntree {
    uint32_t Numero = 0;
    uint64_t Nonce = 0;
    std::array<uint8_t, platform::kTailleCleEtIvAes256> Cle{};  // masked
  };
  // One transaction level: the users marked in it, and the count of whole
  // makings when it opened.
  struct TEtat : TEtatHookXi {
    TEtat(TClesIdentification& AHook, uint64_t AGeneration) : Hook(AHook), Generation(AGeneration) {}
    // A level dropped without being closed (a failed opening) leaves the stack.
    ~TEtat() override {
      platform::TPriseMutex prise(Hook.FVerrou);
      std::erase(Hook.FNiveaux, this);
    }
    TEtat(const TEtat&) = delete;
    TEtat& operator=(const TEtat&) = delete;

    TClesIdentification& Hook;
    uint64_t Generation;
    std::vector<uint32_t> Numeros;
  };

  void Marquer(uint32_t ANumero) {
    platform::TPriseMutex prise(FVerrou);
    // Before the first search, or once emptied, everything is made again.
    if (FToutRefaire) return;
    FAMettreAJour.insert(ANumero);
    if (!FNiveaux.empty()) FNiveaux.back()->Numeros.push_back(ANumero);
  }
  TEtat* Depiler(TEtatHookXi* AEtat) QL_EXIGE(FVerrou) {
    auto* etat = static_cast<TEtat*>(AEtat);
    std::erase(FNiveaux, etat);
    return etat;
  }
  // The marked users' keys made again, or all of them.
  void MettreAJour() QL_EXIGE(FVerrou) {
    if (FToutRefaire) {
      FEntrees.clear();
      FPlaces.clear();
      FAMettreAJour.clear();
      for (const uint32_t numero : GetXi()->GetNumerosArticles()) Refaire(numero);
      FToutRefaire = false;
      ++FGeneration;
      return;
    }
    for (const uint32_t numero : FAMettreAJour) Refaire(numero);
    FAMettreAJour.clear();
  }
  // The key of the user ANumero as the table holds it now; none when it is
  // gone or its login gives no key.
  void Refaire(uint32_t ANumero) QL_EXIGE(FVerrou) {
    const auto* utilisateur = static_cast<const TypeUtilisateur*>(GetXi()->GetContenuArticle(ANumero));
    std::array<uint8_t, platform::kTailleCleEtIvAes256> cle;
    if (utilisateur == nullptr || !EssayerEmpreinteCleLogin(utilisateur->SecretAuthentification.Login, cle)) {
      Retirer(ANumero);
      return;
    }
    const auto [place, nouveau] = FPlaces.try_emplace(ANumero, FEntrees.size());
    if (nouveau) FEntrees.push_back({ANumero, 0, {}});
    TEntree& entree = FEntrees[place->second];
    entree.Nonce = ++FDernierNonce;
    FMasque.Appliquer(entree.Nonce, cle);
    entree.Cle = cle;
    EffacerOctets(cle);
  }
  void Retirer(uint32_t ANumero) QL_EXIGE(FVerrou) {
    const auto place = FPlaces.find(ANumero);
    if (place == FPlaces.end()) return;
    const size_t indice = place->second;
    FPlaces.erase(place);
    if (indice + 1 != FEntrees.size()) {
      FEntrees[indice] = FEntrees.back();
      FPlaces[FEntrees[indice].Numero] = indice;
    }
    FEntrees.pop_back();
  }

  platform::TMutex FVerrou;
  const platform::TMasqueClesAes256 FMasque;
  std::vector<TEntree> FEntrees QL_GARDE_PAR(FVerrou);
  // The place of each user's entry in FEntrees.
  std::unordered_map<uint32_t, size_t> FPlaces QL_GARDE_PAR(FVerrou);
  std::unordered_set<uint32_t> FAMettreAJour QL_GARDE_PAR(FVerrou);
  // Made whole at the next search: at first, and once the table is emptied.
  bool FToutRefaire QL_GARDE_PAR(FVerrou) = true;
  // How many times the keys were made whole.
  uint64_t FGeneration QL_GARDE_PAR(FVerrou) = 0;
  uint64_t FDernierNonce QL_GARDE_PAR(FVerrou) = 0;
  // As TLoginsNormalises: the change found keeping its login's block. Only
  // the hook calls read it, on the table's thread.
  uint32_t FModifieSansLogin = 0;
  // The open levels, innermost last (owned by the table's transactions).
  std::vector<TEtat*> FNiveaux QL_GARDE_PAR(FVerrou);
  // A closed level kept for the next opening, on the table's thread (last:
  // it goes first, taking the lock).
  std::unique_ptr<TEtat> FEtatLibre;
};

TXiUtilisateur_Base::TXiUtilisateur_Base(TXiClientServeur_* ATablePays, TXiClientServeur_* ATableRegions,
                                         TXiClientServeur_* ATableVilles)
    : FTablePays(ATablePays),
      FTableRegions(ATableRegions),
      FTableVilles(ATableVilles),
      FIndexLogin(CreerIndexLogin()),
      FLoginsNormalises(new TLoginsNormalises(this)),
      FClesIdentification(new TClesIdentification(this)),
      FIndexNom(CreerIndexNom()),
      FIndexPays(CreerIndex(false, {u"NumeroPays"})),
      FIndexRegion(CreerIndex(false, {u"NumeroRegion"})),
      FIndexVille(CreerIndex(false, {u"NumeroVille"})) {
  AjouterHook(FLoginsNormalises);
  AjouterHook(FClesIdentification);
}

std::vector<uint32_t> TXiUtilisateur_Base::ChercherCandidatsIdentification(std::span<const uint8_t> ADefi,
                                                                           std::span<const uint8_t> AReponse) const {
  return FClesIdentification->ChercherCandidats(ADefi, AReponse);
}

TIndexComparaison<TypeUtilisateur> TXiUtilisateur_Base::CreerIndexLogin() {
  // The secret carries no field descriptions: the index compares the logins
  // itself, each folded once into its sort key (TClesTriLogins, owned by the
  // index), as the login searches fold them.
  auto cles = std::make_shared<const TClesTriLogins>();
  FClesLogins = cles.get();
  const TComparateurContenu_ comparateur{
      [](const void* AObjet, const void* A, const void* B, int32_t) {
        return static_cast<int32_t>(static_cast<const TClesTriLogins*>(AObjet)->Comparer(
            static_cast<const TypeUtilisateur*>(A)->SecretAuthentification.Login,
            static_cast<const TypeUtilisateur*>(B)->SecretAuthentification.Login));
      },
      cles.get()};
  // A user without a login (a new record's empty one, or one read from a
  // store that keeps none) stays out of the index: nobody logs in by it.
  const TProcModeIndex_ mode{
      [](const void* AObjet, const void* AContenu) {
        const TypeLoginOffusque& login = static_cast<const TypeUtilisateur*>(AContenu)->SecretAuthentification.Login;
        return login.EstDefinie() && !static_cast<const TClesTriLogins*>(AObjet)->EstVide(login) ? modeUnique
                                                                                                 : modeNonIndexe;
      },
      cles.get()};
  // Each entry keeps its login's key, which settles the comparison.
  const TClesContenu_ clesContenu{
      [](const void* AObjet, const void* AContenu, std::wstring& ACle) {
        const TypeLoginOffusque& login = static_cast<const TypeUtilisateur*>(AContenu)->SecretAuthentification.Login;
        if (!login.EstDefinie()) return false;
        const std::wstring* cle = static_cast<const TClesTriLogins*>(AObjet)->Cle(login);
        if (cle == nullptr) return false;
        ACle = *cle;
        return true;
      },
      &ClesTriEnVigueur, cles.get(), true};
  return TIndexComparaison<TypeUtilisateur>(TIndexComparaison_::CreerChampsEtComparateur(
      this, {}, comparateur, std::move(cles), mode, nullptr, clesContenu));
}

TIndexComparaison<TypeUtilisateur> TXiUtilisateur_Base::CreerIndexNom() {
  // The names and first names compared as their fields' comparer does, each
  // text folded once into its sort key (TClesTriTextes, owned by the index).
  // The first level is the name alone. Identical texts have one key: a change
  // that leaves the names as they were (the index checks it at each change)
  // needs no key.
  auto cles = std::make_shared<const TClesTriTextes>(NORM_IGNORECASE);
  FClesNoms = cles.get();
  const TComparateurContenu_ comparateur{
      [](const void* AObjet, const void* A, const void* B, int32_t ANiveau) {
        const auto& cles = *static_cast<const TClesTriTextes*>(AObjet);
        const auto& a = *static_cast<const TypeUtilisateur*>(A);
        const auto& b = *static_cast<const TypeUtilisateur*>(B);
        const int ordre = a.Nom == b.Nom ? 0 : cles.Comparer(a.Nom, b.Nom);
        if (ordre != 0 || ANiveau == 1) return static_cast<int32_t>(ordre);
        return a.Prenom == b.Prenom ? 0 : static_cast<int32_t>(cles.Comparer(a.Prenom, b.Prenom));
      },
      cles.get()};
  // Each entry keeps its name's key; equal names are settled by the
  // comparer (first names).
  const TClesContenu_ clesContenu{
      [](const void* AObjet, const void* AContenu, std::wstring& ACle) {
        const std::wstring* cle =
            static_cast<const TClesTriTextes*>(AObjet)->CleDe(static_cast<const TypeUtilisateur*>(AContenu)->Nom);
        if (cle == nullptr) return false;
        ACle = *cle;
        return true;
      },
      &ClesTriEnVigueur, cles.get(), false};
  const TInfosChamps& infos = *GetInfosChamps();
  return TIndexComparaison<TypeUtilisateur>(TIndexComparaison_::CreerChampsEtComparateur(
      this, {infos.GetInfoChamp(u"Nom"), infos.GetInfoChamp(u"Prenom")}, comparateur, std::move(cles),
      TAuxDeclIndex::Fixe(true), nullptr, clesContenu));
}

void TXiUtilisateur_Base::PartagerClesTri(const TXiUtilisateur_Base& ASource) const {
  FClesLogins->PartagerAvec(*ASource.FClesLogins);
  FClesNoms->PartagerAvec(*ASource.FClesNoms);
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
  return ChercherNumeroParLoginIndexToujours(ALogin, false);
}

uint32_t TXiUtilisateur_Base::ChercherNumeroPourAuthentification(const TypeLoginOffusque& ALogin) const {
  return ChercherNumeroParLoginIndexToujours(ALogin, true);
}

uint32_t TXiUtilisateur_Base::ChercherNumeroParLoginIndexToujours(const TypeLoginOffusque& ALogin,
                                                                 bool AIndexToujours) const {
  const auto garderSiMemeValeur = [&](uint32_t ANumero) -> uint32_t {
    if (ANumero == 0 || ALogin.ModeComparaison == kModeLoginSansCasseNiAccents) return ANumero;
    return ALogin.MemeValeurQue(Contenu(ANumero)->SecretAuthentification.Login) ? ANumero : 0;
  };
  // The folded logins answer the searches with a value; a folded login
  // shared by several users is settled by the index's own comparison.
  uint32_t trouve = 0;
  if (ALogin.EstDefinie()) {
    const String login = ALogin.GetValeur();
    if (!login.empty()) {
      const std::span<const uint32_t> numeros = FLoginsNormalises->Chercher(PlierLogin(login));
      if (numeros.size() == 1) {
        trouve = numeros.front();
      } else {
        for (const uint32_t numero : numeros) {
          if (TypeLoginOffusque::ComparerPourIndex(ALogin, Contenu(numero)->SecretAuthentification.Login,
                                                   kModeLoginSansCasseNiAccents) == 0) {
            trouve = numero;
            break;
          }
        }
      }
    }
  }
  if (trouve != 0 && !AIndexToujours) return garderSiMemeValeur(trouve);
  // Not found folded (or no value to fold): the index, which also matches
  // logins the locale takes as equal but the folding does not (comparing its
  // entries' sort keys).
  TypeUtilisateur cle;
  cle.SecretAuthentification.Login = ALogin.Dupliquer();
  const uint32_t indexe = FIndexLogin.ChercherNumero(cle, 0);
  return garderSiMemeValeur(trouve != 0 ? trouve : indexe);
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

std::vector<uint32_t> TXiUtilisateur_Base::ChercherNumerosParNomPrenom(StringView ANom, StringView APrenom,
                                                                      int32_t ANiveau) const {
  TypeUtilisateur cle;
  cle.Nom = String(ANom);
  cle.Prenom = String(APrenom);
  return FIndexNom.ChercherNumeros(cle, ANiveau);
}

std::vector<uint32_t> TXiUtilisateur_Base::TrierNumerosParNom(std::span<const uint32_t> ANumeros) const {
  return FIndexNom.Index()->TrierNumeros(ANumeros, true);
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
  InitialiserArticleHorsSecrets(AUtilisateur);
  AUtilisateur.SecretAuthentification.Initialiser();
  AUtilisateur.GestionDoubleAuthentification.Initialiser();
}

void TXiUtilisateur::InitialiserArticleHorsSecrets(TypeUtilisateur& AUtilisateur) {
  TXiUtilisateur_Base::InitialiserArticle(AUtilisateur);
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

std::vector<uint32_t> TXiServeurDonnees_Base::TrierNumerosParNomSysteme(std::span<const uint32_t> ANumeros) const {
  return FIndexNomSysteme.Index()->TrierNumeros(ANumeros, true);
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

String TRequetesVisuUtilisateur::GetCivilite(uint32_t ANumero) const {
  return SiPresent(ANumero, [](const TypeUtilisateur& AUtilisateur) { return AUtilisateur.Civilite; });
}

String TRequetesVisuUtilisateur::GetNomComplet(uint32_t ANumero, uint8_t AFormat) const {
  return SiPresent(ANumero, [&](const TypeUtilisateur& AUtilisateur) {
    const String prenoms[] = {AUtilisateur.Prenom};
    return FormaterNomPersonne(AUtilisateur.Nom, prenoms, String(), AUtilisateur.Civilite, AFormat);
  });
}

String TRequetesVisuUtilisateur::Dechiffrer(uint32_t ANumero, TypeChaineChiffree TypeUtilisateur::*AChamp) const {
  return SiPresent(ANumero,
                   [&](const TypeUtilisateur& AUtilisateur) { return DechiffrerChaine(AUtilisateur.*AChamp); });
}

String TRequetesVisuUtilisateur::GetAdresse1(uint32_t ANumero) const {
  return Dechiffrer(ANumero, &TypeUtilisateur::Adresse1);
}
String TRequetesVisuUtilisateur::GetAdresse2(uint32_t ANumero) const {
  return Dechiffrer(ANumero, &TypeUtilisateur::Adresse2);
}
String TRequetesVisuUtilisateur::GetAdresse3(uint32_t ANumero) const {
  return Dechiffrer(ANumero, &TypeUtilisateur::Adresse3);
}
String TRequetesVisuUtilisateur::GetAdresse4(uint32_t ANumero) const {
  return Dechiffrer(ANumero, &TypeUtilisateur::Adresse4);
}
String TRequetesVisuUtilisateur::GetCodePostal(uint32_t ANumero) const {
  return Dechiffrer(ANumero, &TypeUtilisateur::CodePostal);
}

template <class TTable>
String TRequetesVisuUtilisateur::NomLieu(const TTable* ATable, uint32_t ANumeroLieu) {
  const auto* lieu = ANumeroLieu != 0 && ATable != nullptr ? ATable->Contenu(ANumeroLieu) : nullptr;
  return lieu != nullptr ? lieu->Nom : String();
}

String TRequetesVisuUtilisateur::GetVille(uint32_t ANumero) const {
  return SiPresent(ANumero, [&](const TypeUtilisateur& AUtilisateur) {
    return NomLieu(FTableVilles, AUtilisateur.NumeroVille);
  });
}
String TRequetesVisuUtilisateur::GetRegion(uint32_t ANumero) const {
  return SiPresent(ANumero, [&](const TypeUtilisateur& AUtilisateur) {
    return NomLieu(FTableRegions, AUtilisateur.NumeroRegion);
  });
}
String TRequetesVisuUtilisateur::GetPays(uint32_t ANumero) const {
  return SiPresent(ANumero, [&](const TypeUtilisateur& AUtilisateur) {
    return NomLieu(FTablePays, AUtilisateur.NumeroPays);
  });
}

}  // namespace ql
