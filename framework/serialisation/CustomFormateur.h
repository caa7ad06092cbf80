// The base of every formatter: owns (or borrows) the stream, keeps the text
// encoding and the serialization context, walks a value by its run-time type
// information, and frames objects and metadata names. Each concrete
// formatter supplies the primitive writes and reads, and so the bytes.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "framework/base/ChaineRessource.h"
#include "framework/base/Flux.h"
#include "framework/base/Format.h"
#include "framework/objets/ObjetInterfacable.h"
#include "framework/serialisation/I_MetaInfo.h"
#include "framework/serialisation/Serialisation.h"

namespace ql {

QL_RESOURCESTRING(CustomFormateur_RS_EcritureTypeNonPrisEnCharge_SS,
                  u"%s.Write () ne sait pas écrire une donnée de type %s")
QL_RESOURCESTRING(CustomFormateur_RS_LectureTypeNonPrisEnCharge_SS,
                  u"%s.Read () ne sait pas lire une donnée de type %s")
QL_RESOURCESTRING(CustomFormateur_RS_PasUneClasse_S, u"Le type %s n'est pas une classe")
QL_RESOURCESTRING(CustomFormateur_RS_InterfaceSansMetaInfoClasse, u"L'interface ne supporte pas IAvecMetaInfoClasse")
QL_RESOURCESTRING(CustomFormateur_RS_PasDInstanciateur_S, u"Pas d'instanciateur pour les méta-informations de nom %s")
QL_RESOURCESTRING(CustomFormateur_RS_ObjetsInterfacablesSeulement,
                  u"On ne sait desérialiser que des objets interfaçables")
QL_RESOURCESTRING(CustomFormateur_RS_LireParInterface_S,
                  u"La classe %s se libère à sa dernière référence : elle se lit par interface")
QL_RESOURCESTRING(CustomFormateur_RS_ClasseSansIInterface_S, u"La classe %s n'implémente pas IInterface")
QL_RESOURCESTRING(CustomFormateur_RS_ElementsTropGrands_D, u"Les éléments de plus de %d Go ne sont pas gérés.")
QL_RESOURCESTRING(CustomFormateur_RS_ClasseInattendue_SS,
                  u"Les méta-informations de nom %s ne désignent pas une classe %s attendue")
QL_RESOURCESTRING(CustomFormateur_RS_InterfaceInattendue_SS, u"La classe %s n'implémente pas l'interface attendue %s")

class TCustomFormateur;

// How deep objects may nest inside objects in data read, the outermost
// counting one, on one thread whatever the formatters. Each level is a
// nested call (LireObjet, the class's Deserialiser, LireObjet again), so
// data from outside would otherwise choose how deep the stack goes. Real
// data nests a few levels; 100 levels take well under a megabyte of stack
// even in the sanitized build, far within a secondary thread's stack.
inline constexpr int32_t kProfondeurMaxObjetsLus = 100;

// Hands the formatter's generic walk to typed code.
class TMethodesParametreesCustomFormateur : public TMethodesParametreesFormateur {
  QL_CLASSE(TMethodesParametreesCustomFormateur, TMethodesParametreesFormateur)

 public:
  explicit TMethodesParametreesCustomFormateur(TCustomFormateur* AFormateur) : FFormateur(AFormateur) {}

  void Ecrire(const void* AValeur, TOptionsFormateur AOptions, const TTypeInfo* AInfo) override;
  void Lire(void* ADestination, TOptionsFormateur AOptions, const TTypeInfo* AInfo) override;

 private:
  TCustomFormateur* FFormateur;  // not owned
};

class TCustomFormateur : public TImplemente<TObjetInterfacable, IFormatter> {
  QL_CLASSE(TCustomFormateur, TObjetInterfacable)

 public:
  // AFlux nil: the formatter writes into an empty in-memory stream of its
  // own, whatever ALibererFlux says. The encoding is not owned. Lives by its
  // interface references; with ALibererALaDerniereReference false, in its
  // scope instead (on the stack), and no reference may outlive it.
  TCustomFormateur(const TEncoding* AEncodage, TStream* AFlux, bool ALibererFlux,
                   bool ALibererALaDerniereReference = true);

  // Writes (reads) any value by its type kind.
  virtual void EcrireValeur(const void* AValeur, TOptionsFormateur AOptions, const TTypeInfo* AInfo);
  virtual void LireValeur(void* ADestination, TOptionsFormateur AOptions, const TTypeInfo* AInfo);
  // A metadata entry's name in a "NomMetaInfo" section; nil as "NIL".
  virtual void EcrireMetaInfo(const IPtr<IMetaInfo>& AMetaInfo);
  // The entry of the name read (LireNomMetaInfo, then MetaInfoDeNom).
  virtual IPtr<IMetaInfo> LireMetaInfo();

  // Final: the formatters' own reads and writes reach the stream without a
  // virtual call.
  TStream* GetFlux() final { return FFlux; }
  TMethodesParametreesFormateur* GetMethodesParametrees() override { return &FMethodesParametrees; }
  const TEncoding* GetEncodage() override { return FEncodage; }
  void SetEncodage(const TEncoding* AEncodage) override { FEncodage = AEncodage; }
  IPtr<IContexteSerialisation> GetContexteSerialisation() override { return IPtr<IContexteSerialisation>(FContexte); }
  void SetContexteSerialisation(const IPtr<IContexteSerialisation>& AContexte) override {
    FContexteDetenu = AContexte;
    FContexte = AContexte.Get();
  }

  void EcrireMetaInfoClasse(TClasse AClasse) override;
  TClasse LireMetaInfoClasse() override;

  void EcrireTableauIntegers(const std::vector<int32_t>& AValeur) override;
  std::vector<int32_t> LireTableauIntegers() override;
  void EcrireTableauCardinals(const std::vector<uint32_t>& AValeur) override;
  std::vector<uint32_t> LireTableauCardinals() override;

  void EcrireObjet(const IPtr<IInterface>& AObjet, TypeClasseFormatSerialisation AFormat) override;
  void EcrireObjetClasse(TObject* AObjet, TypeClasseFormatSerialisation AFormat) override;

  void ReserverCapacite(int64_t ATaille) override;
  // Reads the count and has VerifierNombreLisible check it.
  int32_t LireNombreElements(int64_t ATailleMinElement) final;

 protected:
  // The name of an entry as EcrireMetaInfo wrote it, in its section.
  String LireNomMetaInfo();
  // The entry of ANom; nil for "NIL". An unknown or ambiguous name raises
  // "Les méta-informations de nom "%s" sont incomplètes ou manquantes.".
  static IPtr<IMetaInfo> MetaInfoDeNom(const String& ANom);

  ~TCustomFormateur() override;

  // LireObjet: the instance read lives by its interface references.
  IPtr<IInterface> LireObjetAttendu(TypeClasseFormatSerialisation AFormat, TClasse AClasseAttendue,
                                    const TGUID& AInterfaceAttendue) override;
  // LireObjetClasse, for objects their owner frees (created with false): the
  // instance is freed again when reading fails.
  TObject* LireObjetClasseAttendu(TypeClasseFormatSerialisation AFormat, TClasse AClasseAttendue,
                                  const TGUID& AInterfaceAttendue) override;

  // Bytes left between the position and the end of the stream.
  int64_t OctetsRestants();
  // Refuses, with the stream-read error and before anything is allocated,
  // a count read from the stream that is negative or that the data left
  // cannot hold (each element taking at least ATailleMinElement bytes in
  // this formatter's form; the base counts one).
  virtual void VerifierNombreLisible(int64_t ANombre, int64_t ATailleMinElement);
  // Refuses a count of 2^31 elements or more on writing.
  static void VerifierNombreEcrit(uint64_t ANombre);

  // ATexte takes the formatter's class name and the kind of the type.
  [[noreturn]] void LeverTypeNonPrisEnCharge(TPatternVerifie<String, String> ATexte, const TTypeInfo* AInfo);
  [[noreturn]] static void LeverErreurLecture();
  [[noreturn]] static void LeverErreurEcriture();

  // The context, held by the caller for the formatter's whole life: not
  // counted.
  void EmprunterContexte(IContexteSerialisation* AContexte) {
    FContexteDetenu = nullptr;
    FContexte = AContexte;
  }
  // Points the formatter at another stream (not owned) and encoding, as if
  // made for them; a stream it owned is freed.
  void ChangerFlux(TStream& AFlux, const TEncoding* AEncodage) {
    if (FLibererFlux && FFlux != &AFlux) delete FFlux;
    FLibererFlux = false;
    FFlux = &AFlux;
    FEncodage = AEncodage;
  }

 private:
  // Reads a metadata name and makes the instance it names (nil for "NIL"),
  // inside the registry's critical section.
  TObject* InstancierDepuisFlux(TClasse AClasseAttendue);
  // Reads the content of a new instance, AInterface being the same object as
  // IInterface (nil when it has none); on failure the instance is freed.
  IPtr<IInterface> RemplirInstance(TObject* AInstance, IInterface* AInterface, TypeClasseFormatSerialisation AFormat,
                                   const TGUID& AInterfaceAttendue);

  TMethodesParametreesCustomFormateur FMethodesParametrees{this};
  bool FLibererFlux;
  TStream* FFlux;
  const TEncoding* FEncodage;
  IPtr<IContexteSerialisation> FContexteDetenu;  // nil while borrowed
  IContexteSerialisation* FContexte = nullptr;
  // The entry the last instance was made from, held, with the class it was
  // checked against and its instantiator: a stream of records of one class
  // (a journal) checks and queries it once.
  IPtr<IMetaInfo> FEntreeInstanciee;
  TClasse FClasseVerifiee = nullptr;
  IPtr<IInstanciateur> FInstanciateur;
};

}  // namespace ql
