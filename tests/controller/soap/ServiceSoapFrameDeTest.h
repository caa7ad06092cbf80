// A service of the controller's SOAP frame for the tests: its port
// ISWFrameDeTest (four operations: one each for the levels of the access
// tests, the last taking a remotable record) and its class TSWFrameDeTest,
// which reads a required and an optional component at registration, counts
// its objects and answers what its own copy of the components says. The row
// of the services' table that declares and registers it is
// ServiceFrameDeTest().
#pragma once

#include <cstdint>
#include <memory>

#include "controller/servicesdistants/droits/NiveauAccesControleur.h"
#include "controller/soap/ServicesSoapControleur.h"
#include "controller/soap/SWInvokableClass.h"
#include "framework/base/Chaine.h"
#include "framework/invocation/services/DeclarationServiceInvocable.h"
#include "framework/objets/Interface.h"
#include "framework/objets/ObjetInterfacable.h"
#include "web/http/soap/TypesSoap.h"

namespace ql::test {

inline constexpr char16_t kPortFrameDeTest[] = u"FrameDeTest";

// The components the service reads.
struct IComposantRequisDeTest : virtual IInterface {
  static constexpr TGUID IID = QL_GUID("{3F2A9C14-7B6E-4D0A-9E51-C8D07A2B6F31}");
  virtual String Nom() = 0;
};
struct IComposantOptionnelDeTest : virtual IInterface {
  static constexpr TGUID IID = QL_GUID("{A81D5E02-4C97-4B3F-B0E6-2F9C71D84A55}");
  virtual String Nom() = 0;
};

// A component of either kind named ANom, which counts the ones alive.
class TComposantDeTest final
    : public TImplemente<TObjetInterfacable, IComposantRequisDeTest, IComposantOptionnelDeTest> {
 public:
  explicit TComposantDeTest(String ANom) : TImplemente(true), FNom(std::move(ANom)) { ++Vivants; }
  ~TComposantDeTest() override { --Vivants; }
  String Nom() override { return FNom; }
  static inline int Vivants = 0;

 private:
  String FNom;
};

class TAdresseFrameDeTest : public TRemotable {
  QL_CLASSE(TAdresseFrameDeTest, TRemotable)

 public:
  String Ville;
};
QL_ARTICLE(TAdresseFrameDeTest, Ville)

class TPersonneFrameDeTest : public TRemotable {
  QL_CLASSE(TPersonneFrameDeTest, TRemotable)

 public:
  String Nom;
  std::unique_ptr<TAdresseFrameDeTest> Adresse;
};
QL_ARTICLE(TPersonneFrameDeTest, Nom, Adresse)

struct ISWFrameDeTest : virtual IInterface {
  static constexpr TGUID IID = QL_GUID("{0E6B4D29-95C3-4F71-8A2D-6B13E7F0C948}");

  // The names of the components this call's object holds ("-" for none).
  virtual String Lire() = 0;
  virtual String Administrer() = 0;
  virtual String Superviser() = 0;
  virtual String Presenter(TPersonneFrameDeTest* APersonne) = 0;
};
QL_SERVICE_INVOCABLE(ISWFrameDeTest, (Lire), (Administrer), (Superviser), (Presenter, "APersonne"))
// Presenter declares no level: every call of it is refused.
QL_DROITS_SERVICE_INVOCABLE(ISWFrameDeTest, (Lire, DroitNiveau(nasSansSession)),
                            (Administrer, DroitNiveau(nasAdministrateur)),
                            (Superviser, DroitNiveau(nasSuperAdministrateur)))

struct TComposantsFrameDeTest {
  IPtr<IComposantRequisDeTest> Requis;
  IPtr<IComposantOptionnelDeTest> Optionnel;
};

class TSWFrameDeTest final
    : public TImplemente<TSWInvokableClassAvec<TSWFrameDeTest, TComposantsFrameDeTest>, ISWFrameDeTest> {
  QL_CLASSE(TSWFrameDeTest, TSWInvokableClass)

 public:
  TSWFrameDeTest() {
    ++Crees;
    ++Vivants;
  }
  ~TSWFrameDeTest() override { --Vivants; }

  static void AffecterClassVar(const TDictionnaireExtensions& AExtensions, TComposantsServicesSoap& AComposants) {
    DefinirClassVar(AComposants, {ComposantRequis<IComposantRequisDeTest>(AExtensions),
                     ComposantOptionnel<IComposantOptionnelDeTest>(AExtensions)});
  }

  String Lire() override {
    const TComposantsFrameDeTest& composants = Composants();
    return (composants.Requis ? composants.Requis->Nom() : String(u"-")) + u"/" +
           (composants.Optionnel ? composants.Optionnel->Nom() : String(u"-"));
  }
  String Administrer() override { return u"administré"; }
  String Superviser() override { return u"supervisé"; }
  String Presenter(TPersonneFrameDeTest* APersonne) override {
    return APersonne->Nom + u" (" + (APersonne->Adresse ? APersonne->Adresse->Ville : String()) + u")";
  }

  // Objects created since the program started, and alive now.
  static inline int Crees = 0;
  static inline int Vivants = 0;
};

// The service's row, as the controller's table gives its services'.
inline TypeServiceSoapControleur ServiceFrameDeTest() {
  return {kPortFrameDeTest, kPortFrameDeTest, u"ISWFrameDeTest", u"TSWFrameDeTest",
          &DeclarerPortSoap<ISWFrameDeTest>, &EnregistrerClasseSoap<ISWFrameDeTest, TSWFrameDeTest>,
          &TSWFrameDeTest::LibererClassVar, &DroitsPortSoap<ISWFrameDeTest>};
}

}  // namespace ql::test
