// The base of every exception of the system, and the general exception
// classes of the class library that the system raises as they are.
#pragma once

#include <exception>
#include <string>

#include "framework/base/Chaine.h"
#include "framework/base/Classe.h"

namespace ql {

class Exception : public std::exception, public TObject {
  QL_CLASSE(Exception, TObject)

 public:
  explicit Exception(String AMessage);

  const String& Message() const noexcept { return FMessage; }
  void SetMessage(String AMessage);

  // The message in UTF-8, for the C++ run time.
  const char* what() const noexcept override { return FMessageUtf8.c_str(); }

 private:
  String FMessage;
  std::string FMessageUtf8;
};

// Declares an exception class that adds nothing but its name.
#define QL_DECLARER_EXCEPTION(AClasse, ABase) \
  class AClasse : public ABase {              \
    QL_CLASSE(AClasse, ABase)                 \
                                              \
   public:                                    \
    using ABase::ABase;                       \
  };

QL_DECLARER_EXCEPTION(EConvertError, Exception)
QL_DECLARER_EXCEPTION(EArgumentException, Exception)
QL_DECLARER_EXCEPTION(EArgumentOutOfRangeException, EArgumentException)
QL_DECLARER_EXCEPTION(EListError, Exception)
QL_DECLARER_EXCEPTION(ERangeError, Exception)
QL_DECLARER_EXCEPTION(ENotSupportedException, Exception)
// A cast to a class or an interface that the object does not have.
QL_DECLARER_EXCEPTION(EInvalidCast, Exception)
// A silent abort: error reporting ignores it.
QL_DECLARER_EXCEPTION(EAbort, Exception)

// The failed casts of the class library, raised as EInvalidCast: an object
// without the interface asked ("Interface non supportée"), an object or a
// class of another class than the one asked ("Transtypage de classe
// incorrect").
[[noreturn]] void LeverErreurInterfaceNonSupportee();
[[noreturn]] void LeverErreurTranstypage();

// The message of any exception: ours give their Message(), an error of the
// platform layers its French message (MessageErreurPlateforme), another one
// its what() text read as UTF-8.
String MessageException(const std::exception& AException);
// The class name of any exception: ours give their ClassName(), another one
// its C++ class name (NomClasse).
String NomClasseException(const std::exception& AException);

}  // namespace ql
