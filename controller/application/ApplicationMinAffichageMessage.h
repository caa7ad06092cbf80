// The application object that only shows a message: what runs when the
// program cannot start in the mode asked. Run by the service manager it shows
// nothing; otherwise the message goes to the standard error, under its title.
// Either way the process ends with the status 1: a launch that could not be
// made is a failure.
#pragma once

#include "framework/base/ChaineRessource.h"
#include "framework/programme/ApplicationQuorlane.h"

namespace ql {

QL_RESOURCESTRING(ApplicationMinAffichageMessage_RS_LancementImpossible, u"Lancement impossible")

class TApplicationMinAffichageMessage : public TApplicationQuorlane {
 public:
  // An empty ATitre takes "Lancement impossible".
  TApplicationMinAffichageMessage(String AMessage, String ATitre, TDictionnaireExtensions* ADictionnaire = nullptr);

  const String& Message() const { return FMessage; }
  const String& Titre() const { return FTitre; }

 protected:
  void Executer() override;
  void SurErreurInitialisation(const String& AClasse, const String& AMessage) override;
  void SurErreurExecution(const String& AClasse, const String& AMessage) override;
  void SurErreurFinalisation(const String& AClasse, const String& AMessage) override;

 private:
  void Afficher(const String& ATexte);

  String FMessage;
  String FTitre;
};

}  // namespace ql
