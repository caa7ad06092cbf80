// Test helper: an in-memory channel between two interlocutors, standing for
// the channels of two processes. Each end is an intermediary: what an
// interlocutor hands to its end is copied as bytes and handed, at once, to the
// interlocutor at the other end, with that other end as the emitter. Each
// end records what it carried, and the channel keys and close orders it was
// given; a test may give it a description (InfoProtection). A test forges
// what a peer process would send with Injecter; TCanalMemoire(a, nullptr)
// makes b's end a raw peer that records what it is handed and answers
// nothing; Enregistrer = false records nothing (benchmarks).
//
//   TCanalMemoire canal(a, b);          // a's end: canal.CoteA, b's: canal.CoteB
//   a->AjouterRoute(b->GetIdentifiant(), canal.CoteA);
#pragma once

#include <cstdint>
#include <vector>

#include "framework/invocation/interlocuteurs/I_Interlocuteur.h"
#include "framework/objets/ObjetInterfacable.h"

namespace ql::test {

struct TMessageCanalMemoire {
  TGUID Source;
  TGUID Cible;
  int32_t Numero;
  uint32_t Flags;
  std::vector<uint8_t> Donnees;
};

class TBoutCanalMemoire : public TImplemente<TObjetInterfacable, IIntermediaireCommunication> {
 public:
  explicit TBoutCanalMemoire(IIntermediaire* AInterlocuteur) : TImplemente(true), FInterlocuteur(AInterlocuteur) {}

  // The channel's description, as the routes this end takes in record it.
  IPtr<IRefJsonObject> GetInfoProtection() override { return InfoProtection; }
  void Transmettre(const IPtr<IIntermediaire>&, const TGUID& ASource, const TGUID& ACible, int32_t ANumero,
                   uint32_t AFlags, const std::vector<uint8_t>& ADonnees) override {
    if (Enregistrer) Transmis.push_back({ASource, ACible, ANumero, AFlags, ADonnees});
    if (!FPair || !FPair->FInterlocuteur) return;  // closed: lost
    const std::vector<uint8_t> copie(ADonnees);
    FPair->FInterlocuteur->Transmettre(IPtr<IIntermediaire>(FPair), ASource, ACible, ANumero, AFlags, copie);
  }
  // The peer's end receives, as if from the channel, a message that a
  // process at this end made up.
  void Injecter(const TGUID& ASource, const TGUID& ACible, int32_t ANumero, uint32_t AFlags,
                const std::vector<uint8_t>& ADonnees) {
    FPair->FInterlocuteur->Transmettre(IPtr<IIntermediaire>(FPair), ASource, ACible, ANumero, AFlags, ADonnees);
  }
  // Channel keys and close orders it was given, as a channel end takes them.
  void DefinirCleChiffrement(const std::vector<uint8_t>& ACle) override { Cles.push_back(ACle); }
  void FermerCanal() override { ++Fermetures; }
  IPtr<IRefJsonObject> InfoProtection;
  std::vector<TMessageCanalMemoire> Transmis;
  std::vector<std::vector<uint8_t>> Cles;
  int Fermetures = 0;
  // Off: nothing is recorded (benchmarks).
  bool Enregistrer = true;

 private:
  friend class TCanalMemoire;
  // Not held: the interlocutor holds its end through its routes.
  IIntermediaire* FInterlocuteur;
  TBoutCanalMemoire* FPair = nullptr;
};

class TCanalMemoire {
 public:
  TCanalMemoire(IIntermediaire* AInterlocuteurA, IIntermediaire* AInterlocuteurB)
      : CoteA(Creer<TBoutCanalMemoire>(AInterlocuteurA)), CoteB(Creer<TBoutCanalMemoire>(AInterlocuteurB)) {
    CoteA->FPair = CoteB.Get();
    CoteB->FPair = CoteA.Get();
  }
  // Closes both ends: what they are handed afterwards is lost.
  ~TCanalMemoire() {
    CoteA->FPair = nullptr;
    CoteB->FPair = nullptr;
  }
  TCanalMemoire(const TCanalMemoire&) = delete;
  TCanalMemoire& operator=(const TCanalMemoire&) = delete;

  IPtr<TBoutCanalMemoire> CoteA;
  IPtr<TBoutCanalMemoire> CoteB;
};

}  // namespace ql::test
