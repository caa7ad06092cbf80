// Results and errors, and the exceptions that carry them.
//
// The usual shape of an operation over many items keeps one collecting
// error, nil at the start, and adds each failing item's result to it with
// the message that sums up the whole operation:
//
//   IPtr<IResultat> erreur;
//   for (const auto& element : elements)
//     AjouterErreur(Traiter(element), erreur, u"Certains éléments n'ont pas été traités");
//   if (erreur) erreur->CreerException()->Lever();
//
// so the collecting error exists only when something failed, and its
// sub-results tell which.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <memory>
#include <type_traits>
#include <utility>

#include "framework/base/ChaineRessource.h"
#include "framework/base/Format.h"
#include "framework/objets/ObjetInterfacable.h"
#include "framework/serialisation/ObjetSerialisable.h"
#include "framework/serialisation/resultats/ExceptionSerialisable.h"
#include "framework/serialisation/resultats/I_Resultat.h"

namespace ql {

QL_RESOURCESTRING(Resultat_RS_Detail, u"Détail :")

// A result: no text, not an error, and its sub-results. Always freed at its
// last reference.
class TResultat : public TImplemente<TObjetSerialisable, IResultat> {
  QL_CLASSE(TResultat, TObjetSerialisable)

 public:
  TResultat();

  String GetTexte() override { return String(); }
  bool EstErreur() override { return false; }
  bool EstAnnulation() override { return false; }
  int32_t NombreSousResultats() override { return static_cast<int32_t>(FSousResultats.size()); }
  TableauResultats GetSousResultats() override { return FSousResultats; }
  TableauResultats GetTousLesSousResultats() override;
  // EResultatAnnulation for a cancellation, otherwise EResultat.
  [[nodiscard]] std::unique_ptr<EResultat> CreerException() override;
  // Raises EArgumentException when the result to add is this one or holds
  // it among its descendants: the tree would have no end.
  void Ajouter(const IPtr<IResultat>& AResultat) override;
  void AjouterA(const IPtr<IResultat>& AParent) override;

  // The count of direct sub-results, then each of them as an object with
  // the same format. Reading keeps the objects that are results and drops
  // the others (nil included).
  void Serialiser(IFormatter& AFormateur, TypeClasseFormatSerialisation AFormat) override;
  void Deserialiser(IFormatter& AFormateur, TypeClasseFormatSerialisation AFormat) override;

  // Results are made by a constructor without arguments.
  template <class T>
  static IPtr<IMetaInfoClasse> DeclarerMetaInfoClasse() {
    static_assert(std::is_base_of_v<TResultat, T>, "not a result class");
    return TObjetSerialisable::DeclarerMetaInfoClasse(ClasseInfoDeclaree<T>(),
                                                      [](bool) -> TObjetSerialisable* { return Nouveau<T>(); });
  }

 private:
  TableauResultats FSousResultats;
};

// A result that subclasses give a title (empty here).
class TResultatAvecTitre : public TImplemente<TResultat, IResultatAvecTitre> {
  QL_CLASSE(TResultatAvecTitre, TResultat)

 public:
  String GetTitre() override { return String(); }
};

// The base of the errors.
class TErreur_ : public TImplemente<TResultat, IErreur> {
  QL_CLASSE(TErreur_, TResultat)

 public:
  bool EstErreur() override { return true; }
  void AjouterDansErreur(IPtr<IResultat>& AErreur, StringView AMessage) override;
};

// An error and its message.
class TErreur : public TErreur_ {
  QL_CLASSE(TErreur, TErreur_)

 public:
  explicit TErreur(String AMessage = String());

  String GetTexte() override { return FMessage; }

  // The inherited members, then the message.
  void Serialiser(IFormatter& AFormateur, TypeClasseFormatSerialisation AFormat) override;
  void Deserialiser(IFormatter& AFormateur, TypeClasseFormatSerialisation AFormat) override;

 private:
  String FMessage;
};

// An error that reports a cancellation.
class TErreurAnnulation : public TErreur {
  QL_CLASSE(TErreurAnnulation, TErreur)

 public:
  using TErreur::TErreur;

  bool EstAnnulation() override { return true; }
};

// ---- Collecting errors ----
// Each does nothing when the result to add is nil. Otherwise AErreur, when
// nil, first becomes a new TErreur with the message; then the result is
// appended to it.

void AjouterErreur(const IPtr<IResultat>& AResultat, IPtr<IResultat>& AErreur, StringView AMessage);
// The same for an interface that must be a result (EInvalidCast otherwise).
void AjouterErreurInterface(const IPtr<IInterface>& AInterface, IPtr<IResultat>& AErreur, StringView AMessage);
// The message of a new collecting error is AFormat applied to AArguments,
// formatted only when the collecting error is created.
void AjouterErreurFormatee(const IPtr<IInterface>& AInterface, IPtr<IResultat>& AErreur, TPatternExecution AFormat,
                           std::initializer_list<TVarRec> AArguments);
void AjouterErreurFormateeResultat(const IPtr<IResultat>& AResultat, IPtr<IResultat>& AErreur,
                                   TPatternExecution AFormat, std::initializer_list<TVarRec> AArguments);
// The same with a pattern known when compiling, checked against the
// arguments as Format's checked form does.
template <class... A>
  requires(std::is_constructible_v<TVarRec, A &&> && ...)
void AjouterErreurFormatee(const IPtr<IInterface>& AInterface, IPtr<IResultat>& AErreur,
                           TPatternVerifie<std::decay_t<A>...> APattern, A&&... AArguments) {
  AjouterErreurFormatee(AInterface, AErreur, TPatternExecution(APattern), {std::forward<A>(AArguments)...});
}
template <class... A>
  requires(std::is_constructible_v<TVarRec, A &&> && ...)
void AjouterErreurFormateeResultat(const IPtr<IResultat>& AResultat, IPtr<IResultat>& AErreur,
                                   TPatternVerifie<std::decay_t<A>...> APattern, A&&... AArguments) {
  AjouterErreurFormateeResultat(AResultat, AErreur, TPatternExecution(APattern), {std::forward<A>(AArguments)...});
}

// The text of AResultat, then for each of its descendants in depth-first
// order: ASeparateur, its title and CR LF (when AAvecTitres and it has a
// title interface), and its text. Empty for nil.
String TexteResultatComplet(const IPtr<IResultat>& AResultat, bool AAvecTitres, StringView ASeparateur);

// TexteResultatAvecDetails's option: the details on the same line.
inline constexpr uint32_t kTexteResultatSurUneLigne = 1;

// The text of AResultat followed by the texts of its direct sub-results
// (its details), as mails and messages show them. On one line
// (kTexteResultatSurUneLigne in AOptions): "text (Détail : d1 - d2)";
// otherwise "text", CR LF CR LF, "Détail :", CR LF, then CR LF before each
// detail. A result without details gives its own text; nil, an empty text.
String TexteResultatAvecDetails(const IPtr<IResultat>& AResultat, uint32_t AOptions);

// ---- Exceptions carrying a result ----

// Creates the EResultat family's exceptions with no result.
class TInstanciateurEResultat : public TInstanciateurExceptionSerialisable {
  QL_CLASSE(TInstanciateurEResultat, TInstanciateurExceptionSerialisable)

 public:
  using TInstanciateurExceptionSerialisable::TInstanciateurExceptionSerialisable;
};

class EResultat : public TImplemente<EExceptionSerialisable, IExceptionAvecResultat> {
  QL_CLASSE_EXCEPTION_SERIALISABLE(EResultat, EExceptionSerialisable)

 public:
  // The message is the result's text (empty without a result).
  explicit EResultat(IPtr<IResultat> AResultat = nullptr);

  [[nodiscard]] IPtr<IResultat> GetResultat() override { return FResultat; }

  // The message, then the result as an object with the same format. On
  // reading, an object that is a result becomes the carried result and its
  // text the message; anything else clears the result and keeps the message
  // read.
  void Serialiser(IFormatter& AFormateur, TypeClasseFormatSerialisation AFormat) override;
  void Deserialiser(IFormatter& AFormateur, TypeClasseFormatSerialisation AFormat) override;

  template <class T>
  static void DeclarerExtensionsMetaInfo(const IPtr<IMetaInfoClasse>& AMetaInfo) {
    AttacherInstanciateur(AMetaInfo, Creer<TInstanciateurEResultat>(ClasseInfoDeclaree<T>(),
                                                                    []() -> EExceptionSerialisable* {
                                                                      return new T(IPtr<IResultat>());
                                                                    }));
  }

 private:
  IPtr<IResultat> FResultat;
};

// Raised for results that are cancellations.
QL_DECLARER_EXCEPTION_SERIALISABLE(EResultatAnnulation, EResultat)

// The base of the exceptions of operations that a client-server table
// refuses (a dangling reference, a refused creation or change).
QL_DECLARER_EXCEPTION_SERIALISABLE(EOperationImpossibleCS, EExceptionSerialisable)

}  // namespace ql
