// The interface concentrator: an object that implements, through code
// generated at compile time, an interface known at run time only by its
// description, and hands every call of it, as a call block, to one virtual
// operation (TraiterAppel). It also calls a method of a real implementation
// of such an interface from a call block (Transmettre).
//
// A call block is the memory laid out by the description's call frame
// (CalculerPile): bytes 0-7 hold the value returned in the integer result
// register, the interface pointer lies at 24, parameter k at Offset k (its
// value, or the address of its value for a parameter passed by reference).
//
// The code of each interface comes from its declaration
// (QL_SERVICE_INVOCABLE) and from QL_SERVICE_INVOCABLE_IMPLEMENTATION in its
// .cpp (the templates of InterfaceGeneree.h), which registers it by GUID in
// TRegistreInterfacesGenerees. No machine code is written at run time.
#pragma once

#include <cstdint>
#include <cstring>
#include <memory>

#include "framework/base/ChaineRessource.h"
#include "framework/base/GUID.h"
#include "framework/invocation/services/I_InfoServiceInvocable.h"
#include "framework/objets/ObjetInterfacable.h"

namespace ql {

QL_RESOURCESTRING(ConcentrateurDInterface_RS_DescriptionIncompatible_SS,
                  u"La description du service %s ne correspond pas à l'interface compilée (méthode %s).")
QL_RESOURCESTRING(ConcentrateurDInterface_RS_NombreMethodesIncompatible_SDD,
                  u"La description du service %s ne correspond pas à l'interface compilée (%d méthodes au lieu de %d).")
QL_RESOURCESTRING(ConcentrateurDInterface_RS_InterfaceNonCompilee_S,
                  u"L'interface du service %s n'est pas compilée dans ce programme.")
QL_RESOURCESTRING(ConcentrateurDInterface_RS_BlocAppelIncorrect, u"Bloc d'appel incorrect.")

class TConcentrateurDInterface;
class TInfoServiceInvocable;

namespace generee {
// Raised for a call block that does not fit its call (nil, or refused).
[[noreturn]] void LeverBlocAppelIncorrect();
}  // namespace generee

// The generated implementation of one interface, owned by a concentrator.
// Its classes are trivially destructible, so that none of them has a
// destructor to compile: it is ended by Detruire, its final class's delete.
class TImplementationGeneree {
 public:
  // The generated interface pointer (an I* seen as its IInterface).
  virtual IInterface* GetInterface() = 0;
  // Answers the generated interface (its I*) when AReponse asks for I.
  virtual bool Repondre(TReponseInterface& AReponse) = 0;
  virtual void Detruire() = 0;

  struct TDestructeur {
    void operator()(TImplementationGeneree* AImplementation) const { AImplementation->Detruire(); }
  };

 protected:
  ~TImplementationGeneree() = default;
};
using TImplementationGenereePossedee = std::unique_ptr<TImplementationGeneree, TImplementationGeneree::TDestructeur>;

// What the compiled code offers for one declared interface.
struct TDescripteurInterfaceGeneree {
  TGUID Guid{};
  const char* Nom = "";
  // Raises when ADescription (possibly received from a peer) does not fit
  // the compiled interface: number of methods, parameters, sizes and modes.
  void (*VerifierDescription)(IInfoServiceInvocable& ADescription) = nullptr;
  // The object implementing the interface by calling
  // AConcentrateur.TraiterAppel for each method.
  TImplementationGenereePossedee (*Creer)(TConcentrateurDInterface& AConcentrateur) = nullptr;
  // Calls method ANumeroMethode (3 and up) of AInterface, which implements
  // the interface, with the arguments of the call block AAppel laid out by
  // ADescription; answers the value of the integer result register (0 when
  // the method returns nothing there).
  int64_t (*Appeler)(IInterface* AInterface, int32_t ANumeroMethode, uint8_t* AAppel,
                     IInfoServiceInvocable& ADescription) = nullptr;
  // AInterface as the interface's own pointer (an I*), nil when it does not
  // implement it; AReference receives what must be held meanwhile (an object
  // answered by a query), nil when AInterface itself is enough.
  void* (*Convertir)(IInterface* AInterface, IPtr<IInterface>& AReference) = nullptr;
  // Appeler for an object already converted (AObjet, from Convertir).
  int64_t (*AppelerConverti)(void* AObjet, int32_t ANumeroMethode, uint8_t* AAppel,
                             IInfoServiceInvocable& ADescription) = nullptr;
};

// The compiled interfaces by GUID. Filled while the program starts (one entry
// per declaration included in the program, whose implementation the program
// must then link), read afterwards.
class TRegistreInterfacesGenerees {
 public:
  TRegistreInterfacesGenerees() = delete;

  // A second entry for the same GUID is ignored: the first one stays.
  static bool Enregistrer(const TDescripteurInterfaceGeneree& ADescripteur);
  // Nil when no declaration of that GUID was compiled in.
  static const TDescripteurInterfaceGeneree* Trouver(const TGUID& AGuid);
};

class TConcentrateurDInterface : public TObjetInterfacable {
  QL_CLASSE(TConcentrateurDInterface, TObjetInterfacable)

 public:
  // Created uninitialised, freed by its owner (not at its last reference).
  TConcentrateurDInterface();

  // Keeps the description and, when the interface it describes was compiled
  // in, generates its implementation (after checking that the description
  // fits it). Once.
  void Initialiser(const IPtr<IInfoServiceInvocable>& ADescription);
  // Set once, kept as long as the concentrator lives.
  const IPtr<IInfoServiceInvocable>& GetDescription() const { return FDescription; }
  // The same by its class, read with no virtual call; nil when it is of
  // another class.
  TInfoServiceInvocable* GetDescriptionConnue() const { return FDescriptionConnue; }
  // True when the interface is implemented (its declaration is known).
  bool EstGeneree() const { return FImplementation != nullptr; }
  // The generated interface, counted (on the container when aggregated);
  // nil when not generated.
  IPtr<IInterface> GetInterfaceGeneree();
  // Answers the generated interface's own pointer when AReponse asks for the
  // described interface; false when it does not or nothing is generated.
  bool RepondreInterfaceGeneree(TReponseInterface& AReponse);

  // The dispatch hook, run on the caller's thread for every call of the
  // generated interface. The base answers the methods of IInterface (0
  // QueryInterface: answers 24; 1 _AddRef and 2 _Release: answer 8, the count
  // in the result slot) and answers 0 for the others. The answer is the size
  // of the call's argument block.
  virtual int32_t TraiterAppel(int32_t ANumeroMethode, uint8_t* AAppel);

  // Forwards a call block to method ANumeroMethode (3 and up) of AInterface
  // (a real implementation of the described interface): the block's first
  // argument becomes AInterface; answers the integer result register value
  // (a result not returned there is assigned through the block). Raises when
  // the interface is not generated or the method number is out of range.
  int64_t Transmettre(IInterface* AInterface, int32_t ANumeroMethode, uint8_t* AAppel);

  // The conversion done once for calls made again and again on the same
  // implementation: AInterface as the described interface's own pointer (see
  // TDescripteurInterfaceGeneree::Convertir), nil when it does not implement
  // it or the interface is not generated; then Transmettre with it.
  void* Convertir(IInterface* AInterface, IPtr<IInterface>& AReference) const;
  // Inline: the served call's own path.
  int64_t TransmettreConverti(IInterface* AInterface, void* AObjet, int32_t ANumeroMethode, uint8_t* AAppel) {
    if (FDescripteur == nullptr || !FDescription || AObjet == nullptr || AAppel == nullptr)
      generee::LeverBlocAppelIncorrect();
    std::memcpy(AAppel + 24, &AInterface, sizeof AInterface);
    return FDescripteur->AppelerConverti(AObjet, ANumeroMethode, AAppel, *FDescription);
  }

 protected:
  ~TConcentrateurDInterface() override;
  // The inherited lookup, then the described interface's GUID.
  bool ObtenirInterface(const TGUID& AIID, TReponseInterface& AReponse) override;

 private:
  IPtr<IInfoServiceInvocable> FDescription;
  TInfoServiceInvocable* FDescriptionConnue = nullptr;  // FDescription by its class
  const TDescripteurInterfaceGeneree* FDescripteur = nullptr;
  TImplementationGenereePossedee FImplementation;
};

}  // namespace ql
