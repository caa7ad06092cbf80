// Exceptions that cross a remote call: the serving side writes the exception
// it caught, the calling side reads it back as an object of the same class
// with the same data and raises it.
//
// A serializable exception class declares itself with
// QL_CLASSE_EXCEPTION_SERIALISABLE (its name, and the raise of its own
// class), constructs from a message alone (the instantiator makes it with an
// empty one), writes and reads its own members after the inherited ones, and
// is declared at its unit's initialisation:
//
//   class EQuotaDepasse : public EExceptionSerialisable {
//     QL_CLASSE_EXCEPTION_SERIALISABLE(EQuotaDepasse, EExceptionSerialisable)
//    public:
//     explicit EQuotaDepasse(String AMessage = String(), int32_t AQuota = 0);
//     void Serialiser(IFormatter& AFormateur, TypeClasseFormatSerialisation AFormat) override;
//     void Deserialiser(IFormatter& AFormateur, TypeClasseFormatSerialisation AFormat) override;
//     ...
//   };
//   QL_DECLARER_META_INFO_CLASSE(EQuotaDepasse);
//
// Exceptions of other classes travel as EExceptionRendueSerialisable, which
// keeps their message and their class name.
#pragma once

#include <cstdint>
#include <exception>
#include <memory>
#include <type_traits>
#include <vector>

#include "framework/base/Exception.h"
#include "framework/serialisation/I_ContexteSerialisation.h"
#include "framework/serialisation/I_MetaInfo.h"
#include "framework/serialisation/MetaInfo.h"
#include "framework/serialisation/Serialisation.h"

namespace ql {

class EExceptionSerialisable;

// Makes an exception of one class with an empty message (or no result).
using TFabriqueExceptionSerialisable = EExceptionSerialisable* (*)();

// Creates the exceptions of one class from their metadata entry.
class TInstanciateurExceptionSerialisable : public TCustomInstanciateur {
  QL_CLASSE(TInstanciateurExceptionSerialisable, TCustomInstanciateur)

 public:
  TInstanciateurExceptionSerialisable(TClasse AClasse, TFabriqueExceptionSerialisable AFabrique);

  // A new exception, owned by the caller.
  TObject* Instancier() override;
  // Nil: an exception never goes with its interface references, so one
  // handed out that way would never be freed.
  IPtr<IInterface> InstancierInterface() override { return nullptr; }

 private:
  TFabriqueExceptionSerialisable FFabrique;
};

class EExceptionSerialisable : public Exception, public virtual IFSTout, public virtual IAvecMetaInfoClasse {
  QL_CLASSE(EExceptionSerialisable, Exception)

 public:
  explicit EExceptionSerialisable(String AMessage = String());

  // An exception lives as the exception mechanism says, never by its
  // interface references: counting answers 1 and frees nothing.
  using IInterface::QueryInterface;
  HRESULT QueryInterface(const TGUID& AIID, TReponseInterface& AReponse) final;
  int32_t _AddRef() override { return 1; }
  int32_t _Release() override { return 1; }

  // The message, then what each class adds after it.
  void Serialiser(IFormatter& AFormateur, TypeClasseFormatSerialisation AFormat) override;
  void Deserialiser(IFormatter& AFormateur, TypeClasseFormatSerialisation AFormat) override;

  // The entry of the object's class (created without instantiator when the
  // class was never declared: only its declaration knows how to make it).
  IPtr<IMetaInfoClasse> GetMetaInfoClasse() override;

  // Raises a copy of this exception as an object of its own class.
  [[noreturn]] virtual void Lever() const { throw *this; }

  // Attaches to the class's entry the instantiator of its family. A class
  // family that is made otherwise hides it (see EResultat).
  template <class T>
  static void DeclarerExtensionsMetaInfo(const IPtr<IMetaInfoClasse>& AMetaInfo) {
    AttacherInstanciateur(AMetaInfo,
                          Creer<TInstanciateurExceptionSerialisable>(
                              ClasseInfoDeclaree<T>(), []() -> EExceptionSerialisable* { return new T(String()); }));
  }

  // The class's entry, its instantiator attached the first time only.
  template <class T>
  static IPtr<IMetaInfoClasse> DeclarerMetaInfoClasse() {
    static_assert(std::is_base_of_v<EExceptionSerialisable, T>, "not a serializable exception class");
    static_assert(std::is_same_v<decltype(&T::Lever), void (T::*)() const>,
                  "declare the class with QL_CLASSE_EXCEPTION_SERIALISABLE, so that it is raised as itself");
    return DeclarerMetaInfoClasse(ClasseInfoDeclaree<T>(), &T::template DeclarerExtensionsMetaInfo<T>);
  }

 protected:
  // Finds an interface of the exception: IInterface, IFSTout and
  // IAvecMetaInfoClasse here; TImplemente adds the ones a class lists.
  virtual bool ObtenirInterface(const TGUID& AIID, TReponseInterface& AReponse);

  // Attaches AInstanciateur under IInstanciateur (the entry then holds it).
  static void AttacherInstanciateur(const IPtr<IMetaInfoClasse>& AMetaInfo,
                                    const IPtr<TCustomInstanciateur>& AInstanciateur);

 private:
  using TDeclarerExtensions = void (*)(const IPtr<IMetaInfoClasse>&);
  static IPtr<IMetaInfoClasse> DeclarerMetaInfoClasse(TClasse AClasse, TDeclarerExtensions ADeclarer);
};

// Declares a serializable exception class: its class reference and the raise
// of its own class.
#define QL_CLASSE_EXCEPTION_SERIALISABLE(AClasse, ABase)              \
  QL_CLASSE(AClasse, ABase)                                            \
                                                                       \
 public:                                                               \
  [[noreturn]] void Lever() const override { throw *this; }            \
                                                                       \
 private:

// Declares a serializable exception class that adds nothing but its name.
#define QL_DECLARER_EXCEPTION_SERIALISABLE(AClasse, ABase) \
  class AClasse : public ABase {                           \
    QL_CLASSE_EXCEPTION_SERIALISABLE(AClasse, ABase)       \
                                                           \
   public:                                                 \
    using ABase::ABase;                                    \
  };

class EExceptionSerialisableAvecTitre : public EExceptionSerialisable {
  QL_CLASSE_EXCEPTION_SERIALISABLE(EExceptionSerialisableAvecTitre, EExceptionSerialisable)

 public:
  explicit EExceptionSerialisableAvecTitre(String AMessage = String(), String ATitre = String());

  const String& Titre() const { return FTitre; }
  void SetTitre(String ATitre) { FTitre = std::move(ATitre); }

  // The message, then the title.
  void Serialiser(IFormatter& AFormateur, TypeClasseFormatSerialisation AFormat) override;
  void Deserialiser(IFormatter& AFormateur, TypeClasseFormatSerialisation AFormat) override;

 private:
  String FTitre;
};

// An exception of a class that cannot travel, as it travels: its message and
// its class name.
class EExceptionRendueSerialisable : public EExceptionSerialisable {
  QL_CLASSE_EXCEPTION_SERIALISABLE(EExceptionRendueSerialisable, EExceptionSerialisable)

 public:
  explicit EExceptionRendueSerialisable(String AMessage = String(), String ANomClasseExceptionOrigine = String());

  const String& NomClasseExceptionOrigine() const { return FNomClasseExceptionOrigine; }

  // The message, then the original class name.
  void Serialiser(IFormatter& AFormateur, TypeClasseFormatSerialisation AFormat) override;
  void Deserialiser(IFormatter& AFormateur, TypeClasseFormatSerialisation AFormat) override;

 private:
  String FNomClasseExceptionOrigine;
};

// ---- Crossing a remote call ----

// Serving side: the payload of an answer that reports AException. A
// serializable exception is written as it is; any other is written as an
// EExceptionRendueSerialisable with its message and class name. Binary
// formatter, UTF-8, format TFSTout, carrying the connection's context.
std::vector<uint8_t> ExceptionEnOctets(const std::exception& AException,
                                       const IPtr<IContexteSerialisation>& AContexte = nullptr);

// Calling side: the exception such a payload holds, owned by the caller.
// The class it names must be an exception class, checked before anything
// is created; otherwise (or for no object at all) EInvalidCast is raised.
// An undeclared class or damaged data raise the formatter's errors.
std::unique_ptr<Exception> ExceptionDepuisOctets(const std::vector<uint8_t>& AOctets,
                                                 const IPtr<IContexteSerialisation>& AContexte = nullptr);

// Raises AException as an object of its own class (a copy of it).
[[noreturn]] void LeverException(const Exception& AException);

}  // namespace ql
