// The callbacks of the sent-mail base's services: each description, as it
// travels inside a service's own, against its golden fixture.
#include <gtest/gtest.h>

#include "controller/messagerie/bbee/I_ServicesBEE.h"
#include "framework/invocation/services/InfoServiceInvocableAuto.h"
#include "framework/serialisation/BinaryFormatter.h"
#include "tests/commun/FixtureDoree.h"

namespace ql::test_ServicesBEE {
namespace {

template <class I>
IPtr<TInfoServiceInvocable> Description() {
  return TInfoServiceInvocableAuto::Create<I>();
}

TEST(ServicesBEE, LesRappelsSontDecritsCommeDeclares) {
  const struct {
    IPtr<TInfoServiceInvocable> (*Info)();
    const char* Fixture;
  } rappels[] = {
      {&Description<ICallbackServiceBEE>, "contrats/ICallbackServiceBEE.bin"},
      {&Description<ICallbackMinimaleServiceBEE>, "contrats/ICallbackMinimaleServiceBEE.bin"},
      {&Description<ICallbackAjoutAdresse>, "contrats/ICallbackAjoutAdresse.bin"},
      {&Description<ICallbackVerificationAdresse>, "contrats/ICallbackVerificationAdresse.bin"},
      {&Description<ICallbackAjoutQuestionSecrete>, "contrats/ICallbackAjoutQuestionSecrete.bin"},
      {&Description<ICallbackReinitialisationCompte>, "contrats/ICallbackReinitialisationCompte.bin"},
      {&Description<ICallbackVerificationCleRecuperation>, "contrats/ICallbackVerificationCleRecuperation.bin"},
      {&Description<ICallbackReceptionListeEmails>, "contrats/ICallbackReceptionListeEmails.bin"},
      {&Description<ICallbackPeutConsulter>, "contrats/ICallbackPeutConsulter.bin"},
  };
  for (const auto& rappel : rappels) {
    SCOPED_TRACE(rappel.Fixture);
    TBytesStream flux;
    {
      IPtr<IBinaryFormatter> ecrivain = Creer<TBinaryFormatter>(TEncoding::UTF8(), &flux, false);
      TFSTout::Classe()->Serialiser(IPtr<IInterface>(rappel.Info()), *ecrivain);
    }
    test::ComparerFixtureDoree(rappel.Fixture, flux.Bytes());
  }
}

}  // namespace
}  // namespace ql::test_ServicesBEE
