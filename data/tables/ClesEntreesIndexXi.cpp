/*
 * Caches, for each article number, the index key computed from its content, within a byte budget.
 * Cle fills an entry on first demand and Definir stores a key already computed; Oublier and Vider
 * drop entries, which Cle then computes again from the current content. While transactions are
 * open, FNiveaux stacks their levels and the innermost notes what was dropped. Annuler forgets
 * those numbers again, since their content has gone back, and Valider passes them to the enclosing
 * level.
 */
#include "data/tables/ClesEntreesIndexXi.h"

#include <algorithm>
#include <typeinfo>

#include "framework/texte/Type_ValeursOffusquees.h"

namespace ql {

namespace {

// Entries come in blocks that never move, so that a key handed out stays
// where it is while another is made.
constexpr uint32_t kBitsBloc = 10;
constexpr uint32_t kEntreesParBloc = uint32_t{1} << kBitsBloc;
// Room is made for numbers up to this far past the table's positions.
constexpr uint64_t kMargeNumeros = 4096;
// The numbers a closed level kept for the next one has room for, at most.
constexpr size_t kTouchesGardees = 256;

// A flat 32 is charged per key besides its characters: with a 2-byte wchar_t, 10 characters count
// as 52. Effacer must subtract the same amount that was added, so a stored key must not be
// modified in place.
size_t TailleCle(const std::wstring& ACle) { return ACle.size() * sizeof(wchar_t) + 32; }

}  // namespace

struct TClesEntreesIndexXi::TNiveau : TEtatHookXi {
  explicit TNiveau(std::vector<TNiveau*>& ANiveaux) : Niveaux(ANiveaux) {}
  // A level dropped without being closed (a failed opening) leaves the stack.
  ~TNiveau() override { std::erase(Niveaux, this); }
  TNiveau(const TNiveau&) = delete;
  TNiveau& operator=(const TNiveau&) = delete;

  std::vector<TNiveau*>& Niveaux;
  std::vector<uint32_t> Touches;
  // Once set, a rollback drops the whole cache, so Touches is no longer filled.
  bool Vide = false;
};

TClesEntreesIndexXi::TClesEntreesIndexXi(const TCustomXi& AXi, TClesContenu_ AClesContenu, size_t AOctetsMax)
    : FXi(AXi), FClesContenu(AClesContenu), FOctetsMax(AOctetsMax) {}

TClesEntreesIndexXi::~TClesEntreesIndexXi() { ToutEffacer(); }

TClesEntreesIndexXi::TEntree* TClesEntreesIndexXi::Entree(uint32_t ANumero, bool AAgrandir) const {
  if (FBlocs.empty()) {
    if (!AAgrandir) return nullptr;
    // FBase is read only while there are no blocks, since the slots already made are counted from
    // it.
    FBase = FXi.GetBaseNumeros();
  }
  if (ANumero <= FBase) return nullptr;
  // With FBase at 100, number 1125 has index 1024, that is block 1, slot 0.
  const uint32_t indice = ANumero - FBase - 1;
  const uint32_t bloc = indice >> kBitsBloc;
  if (bloc >= FBlocs.size()) {
    if (!AAgrandir || indice >= static_cast<uint64_t>(std::max(FXi.NbPositions(), 0)) + kMargeNumeros) {
      return nullptr;
    }
    while (FBlocs.size() <= bloc) FBlocs.push_back(std::make_unique<TEntree[]>(kEntreesParBloc));
  }
  return &FBlocs[bloc][indice & (kEntreesParBloc - 1)];
}

void TClesEntreesIndexXi::Effacer(TEntree& AEntree) const {
  if (AEntree.Etat == TypeEtatCle::Avec) {
    // The size is subtracted while the key still has its characters; the swap then releases the
    // room that clear would keep.
    FOctets -= TailleCle(AEntree.Cle);
    EffacerTamponSecret(AEntree.Cle);
    std::wstring().swap(AEntree.Cle);
  }
  AEntree.Etat = TypeEtatCle::Inconnue;
}

const std::wstring* TClesEntreesIndexXi::Cle(uint32_t ANumero) const {
  QL_VERIFIER_SEQUENCE(FSequence);
  TEntree* entree = Entree(ANumero, true);
  if (entree == nullptr) return nullptr;
  if (entree->Etat == TypeEtatCle::Inconnue) {
    const void* contenu = FXi.GetContenuArticle(ANumero);
    if (contenu == nullptr) return nullptr;
    std::wstring cle;
    if (!FClesContenu.Code(FClesContenu.Objet, contenu, cle)) {
      entree->Etat = TypeEtatCle::Sans;
      return nullptr;
    }
    // Over the budget the entry stays Inconnue and is computed again next time, whereas Sans is
    // remembered. A null answer therefore does not prove that the article has no key.
    if (FOctets + TailleCle(cle) > FOctetsMax) {
      EffacerTamponSecret(cle);
      return nullptr;
    }
    FOctets += TailleCle(cle);
    entree->Cle = std::move(cle);
    entree->Etat = TypeEtatCle::Avec;
  }
  return entree->Etat == TypeEtatCle::Avec ? &entree->Cle : nullptr;
}

bool TClesEntreesIndexXi::CleDe(const void* AContenu, std::wstring& ACle) const {
  QL_VERIFIER_SEQUENCE(FSequence);
  ACle.clear();
  return EnVigueur() && FClesContenu.Code(FClesContenu.Objet, AContenu, ACle);
}

void TClesEntreesIndexXi::Definir(uint32_t ANumero, std::wstring&& ACle) {
  QL_VERIFIER_SEQUENCE(FSequence);
  TEntree* entree = Entree(ANumero, true);
  if (entree != nullptr) {
    // The old key's bytes are given back before the new key is measured. If the new one does not
    // fit, the entry stays Inconnue and ACle is emptied.
    Effacer(*entree);
    if (FOctets + TailleCle(ACle) <= FOctetsMax) {
      FOctets += TailleCle(ACle);
      entree->Cle = std::move(ACle);
      entree->Etat = TypeEtatCle::Avec;
      return;
    }
  }
  EffacerTamponSecret(ACle);
  ACle.clear();
}

void TClesEntreesIndexXi::Noter(uint32_t ANumero) {
  if (!FNiveaux.empty() && !FNiveaux.back()->Vide) FNiveaux.back()->Touches.push_back(ANumero);
}

void TClesEntreesIndexXi::Oublier(uint32_t ANumero) {
  QL_VERIFIER_SEQUENCE(FSequence);
  // Noted even when no entry exists: a key cached later in the same transaction must be forgotten
  // if it rolls back.
  Noter(ANumero);
  if (TEntree* entree = Entree(ANumero, false)) Effacer(*entree);
}

void TClesEntreesIndexXi::Vider() {
  QL_VERIFIER_SEQUENCE(FSequence);
  if (!FNiveaux.empty()) {
    FNiveaux.back()->Vide = true;
    FNiveaux.back()->Touches.clear();
  }
  ToutEffacer();
}

void TClesEntreesIndexXi::ToutEffacer() {
  for (const std::unique_ptr<TEntree[]>& bloc : FBlocs) {
    for (uint32_t i = 0; i < kEntreesParBloc; ++i) Effacer(bloc[i]);
  }
  FBlocs.clear();
  FOctets = 0;
}

std::unique_ptr<TEtatHookXi> TClesEntreesIndexXi::Ouvrir() {
  QL_VERIFIER_SEQUENCE(FSequence);
  std::unique_ptr<TNiveau> niveau = FNiveauLibre ? std::move(FNiveauLibre) : std::make_unique<TNiveau>(FNiveaux);
  FNiveaux.push_back(niveau.get());
  return niveau;
}

void TClesEntreesIndexXi::Reprendre(std::unique_ptr<TEtatHookXi> AEtat) {
  QL_VERIFIER_SEQUENCE(FSequence);
  TEtatHookXi* etat = AEtat.get();
  if (etat == nullptr || typeid(*etat) != typeid(TNiveau)) return;
  auto* niveau = static_cast<TNiveau*>(etat);
  // Niveaux is a reference and cannot be rebound, so only a level made for this stack can be
  // reused.
  if (&niveau->Niveaux != &FNiveaux || FNiveauLibre != nullptr) return;
  // A level kept for reuse must not stay on the stack as if it were open.
  std::erase(FNiveaux, niveau);
  // A level that noted many numbers does not keep their room.
  if (niveau->Touches.capacity() > kTouchesGardees) return;
  niveau->Touches.clear();
  niveau->Vide = false;
  FNiveauLibre.reset(static_cast<TNiveau*>(AEtat.release()));
}

TClesEntreesIndexXi::TNiveau* TClesEntreesIndexXi::Depiler(TEtatHookXi* AEtat) {
  const auto place = std::find(FNiveaux.begin(), FNiveaux.end(), AEtat);
  if (AEtat == nullptr || place == FNiveaux.end()) return nullptr;
  FNiveaux.erase(place);
  return static_cast<TNiveau*>(AEtat);
}

void TClesEntreesIndexXi::Annuler(TEtatHookXi* AEtat) {
  QL_VERIFIER_SEQUENCE(FSequence);
  TNiveau* niveau = Depiler(AEtat);
  // A level this object never saw open, or one that emptied the table:
  // any content may have gone back.
  if (niveau == nullptr || niveau->Vide) {
    ToutEffacer();
    return;
  }
  for (const uint32_t numero : niveau->Touches) {
    if (TEntree* entree = Entree(numero, false)) Effacer(*entree);
  }
}

void TClesEntreesIndexXi::Valider(TEtatHookXi* AEtat) {
  QL_VERIFIER_SEQUENCE(FSequence);
  TNiveau* niveau = Depiler(AEtat);
  // Once the outermost level closes, there is no rollback left to prepare for.
  if (niveau == nullptr || FNiveaux.empty()) return;
  // The enclosing level's rollback undoes these changes too.
  TNiveau& englobant = *FNiveaux.back();
  if (englobant.Vide) return;
  if (niveau->Vide) {
    englobant.Vide = true;
    englobant.Touches.clear();
    return;
  }
  // Numbers may repeat, as in 4, 7, 4; Effacer on an entry already Inconnue changes nothing.
  englobant.Touches.insert(englobant.Touches.end(), niveau->Touches.begin(), niveau->Touches.end());
}

}  // namespace ql
