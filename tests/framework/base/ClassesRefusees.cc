// Class declarations the framework refuses at compile time. tests/framework's
// CMakeLists checks this file once per case (-DQL_CAS_<case>), each run
// expected to fail with the case's own message, and once without a case,
// expected to compile: that witness shows that each case fails by its fault
// alone. Not part of tests_framework (its name does not end in .cpp).
#include "framework/base/Classe.h"
#include "framework/serialisation/ObjetSerialisable.h"
#include "framework/serialisation/resultats/ExceptionSerialisable.h"

namespace ql {

class TBase : public TObjetSerialisable {
  QL_CLASSE(TBase, TObjetSerialisable)

 public:
  using TObjetSerialisable::TObjetSerialisable;
};

// The derivations of the cases below, declared as they should be.
class TDerivee : public TBase {
  QL_CLASSE(TDerivee, TBase)

 public:
  using TBase::TBase;
};

class ETemoin : public EExceptionSerialisable {
  QL_CLASSE_EXCEPTION_SERIALISABLE(ETemoin, EExceptionSerialisable)

 public:
  using EExceptionSerialisable::EExceptionSerialisable;
};

#if defined(QL_CAS_ClasseSansQlClasse) || defined(QL_CAS_ObjetSansQlClasse)
// Would answer TBase's reference: written as "TBASE", read back as a TBase.
class TOubliee : public TBase {
 public:
  using TBase::TBase;
};
#endif

#if defined(QL_CAS_ExceptionSansQlClasse)
// Raised as itself, but would travel under EExceptionSerialisable's name.
class EOubliee : public EExceptionSerialisable {
 public:
  using EExceptionSerialisable::EExceptionSerialisable;
  [[noreturn]] void Lever() const override { throw *this; }
};
#endif

#if defined(QL_CAS_ParentQuiNEstPasUneBase)
class TMalRattachee : public TBase {
  QL_CLASSE(TMalRattachee, TDerivee)
};
#endif

#if defined(QL_CAS_ParentNonDeclare)
class TIntermediaire : public TBase {};
class TSousIntermediaire : public TIntermediaire {
  QL_CLASSE(TSousIntermediaire, TIntermediaire)
};
#endif

#if defined(QL_CAS_DeclarationCopieeDUneAutreClasse)
class TCopiee : public TDerivee {
  QL_CLASSE(TDerivee, TBase)
};
#endif

#if defined(QL_CAS_NomQualifie)
class TQualifiee : public TBase {
  QL_CLASSE(ql::TQualifiee, TBase)
};
#endif

inline void Declarer() {
  QL_DECLARER_META_INFO_CLASSE(TDerivee);
  QL_DECLARER_META_INFO_CLASSE(ETemoin);
#if defined(QL_CAS_ClasseSansQlClasse)
  QL_DECLARER_META_INFO_CLASSE(TOubliee);
#endif
#if defined(QL_CAS_ExceptionSansQlClasse)
  QL_DECLARER_META_INFO_CLASSE(EOubliee);
#endif
}

inline void Instancier() {
  Nouveau<TDerivee>(false)->Free();
#if defined(QL_CAS_ObjetSansQlClasse)
  // Never registered, but created: it would be written all the same.
  Nouveau<TOubliee>(false)->Free();
#endif
}

}  // namespace ql
