// The sort keys of a comparison index's entries, by number: each made once
// from the entry's content (TClesContenu_) and kept until that content
// changes, so that the index's searches and sorts compare keys instead of
// reading entries and asking the comparer each time.
//
//   TClesEntreesIndexXi cles(table, clesContenu);
//   const std::wstring* cle = cles.Cle(numero);   // nullptr: compare the contents
//   cles.Oublier(numero);                          // the content changed
//
// The index tells it every change: an entry added, changed or deleted, the
// table emptied, and each transaction level opened, committed or rolled
// back (a rollback drops the keys of the entries its level touched). Keys
// may derive from logins: each is wiped when dropped. Bounded: past the
// bytes given, further keys are not kept (the contents are compared).
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "data/tables/XiObj.h"
#include "platform/boucle/VerificateurSequence.h"

namespace ql {

class TClesEntreesIndexXi {
 public:
  static constexpr size_t kOctetsMaxClesEntrees = size_t{64} << 20;

  TClesEntreesIndexXi(const TCustomXi& AXi, TClesContenu_ AClesContenu,
                      size_t AOctetsMax = kOctetsMaxClesEntrees);
  ~TClesEntreesIndexXi();
  TClesEntreesIndexXi(const TClesEntreesIndexXi&) = delete;
  TClesEntreesIndexXi& operator=(const TClesEntreesIndexXi&) = delete;

  // Whether keys may be compared now.
  [[nodiscard]] bool EnVigueur() const { return FClesContenu.EnVigueur(FClesContenu.Objet); }
  // Whether equal keys mean equal contents (else the comparer settles them).
  [[nodiscard]] bool Entieres() const { return FClesContenu.Entiere; }
  // The key of the live entry ANumero, made when missing; nullptr when it
  // has none or none is kept for it. Good until the next change.
  [[nodiscard]] const std::wstring* Cle(uint32_t ANumero) const;
  // The key of a content in ACle (a searched one); false when none, or
  // when keys are not in force.
  [[nodiscard]] bool CleDe(const void* AContenu, std::wstring& ACle) const;
  // Keeps ACle as the key of ANumero, whose content it was made from.
  void Definir(uint32_t ANumero, std::wstring&& ACle);
  // ANumero's content changed (added, changed or deleted): its key goes.
  void Oublier(uint32_t ANumero);
  // The table was emptied: every key goes.
  void Vider();
  // The bytes the kept keys hold.
  [[nodiscard]] size_t Octets() const { return FOctets; }

  // Transaction levels, as the index's hook receives them.
  [[nodiscard]] std::unique_ptr<TEtatHookXi> Ouvrir();
  void Annuler(TEtatHookXi* AEtat);
  void Valider(TEtatHookXi* AEtat);
  // A level closed, kept for the next Ouvrir; one of another object is freed.
  void Reprendre(std::unique_ptr<TEtatHookXi> AEtat);

 private:
  enum class TypeEtatCle : uint8_t { Inconnue, Avec, Sans };
  struct TEntree {
    std::wstring Cle;
    TypeEtatCle Etat = TypeEtatCle::Inconnue;
  };
  // One open level: the numbers whose content changed in it, and whether
  // the table was emptied in it.
  struct TNiveau;

  // The entry of ANumero, made room for when AAgrandir; nullptr outside
  // the numbers kept.
  TEntree* Entree(uint32_t ANumero, bool AAgrandir) const;
  void Effacer(TEntree& AEntree) const;
  void Noter(uint32_t ANumero);
  void ToutEffacer();
  TNiveau* Depiler(TEtatHookXi* AEtat);

  const TCustomXi& FXi;
  TClesContenu_ FClesContenu;
  size_t FOctetsMax;
  mutable size_t FOctets = 0;
  // Entry i, in block i / 1024, holds the key of number FBase + 1 + i.
  mutable std::vector<std::unique_ptr<TEntree[]>> FBlocs;
  mutable uint32_t FBase = 0;
  // The open levels, innermost last (owned by the table's transactions).
  std::vector<TNiveau*> FNiveaux;
  // A closed level kept for the next one (after FNiveaux: it goes first).
  std::unique_ptr<TNiveau> FNiveauLibre;
  QL_VERIFICATEUR_SEQUENCE(FSequence);
};

}  // namespace ql
