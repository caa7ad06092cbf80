// The controller's HTTP administration (the web console and its SOAP
// services). For now starting and stopping it are recorded in order
// ("Demarrer", "Arreter") and open no listening socket: the HTTP server comes
// with its authenticated sessions.
#pragma once

#include <string>
#include <vector>

#include "controller/journaux/JournalAppels.h"
#include "framework/application/I_InformationApplication.h"
#include "framework/base/Chaine.h"
#include "framework/traces/I_Journal.h"

namespace ql {

class TAdministrationHttpCastellan {
 public:
  // ADossierJournalConsole: the console's journals; AFichierDeclarationTests:
  // the declaration of the web console's tests.
  TAdministrationHttpCastellan(IPtr<IInformationApplication> AInformation, String ADossierJournalConsole,
                               String AFichierDeclarationTests, IPtr<ICustomJournal> AJournalEmail)
      : FInformation(std::move(AInformation)),
        FDossierJournalConsole(std::move(ADossierJournalConsole)),
        FFichierDeclarationTests(std::move(AFichierDeclarationTests)),
        FJournalEmail(std::move(AJournalEmail)) {}

  void Demarrer() { FAppels.Noter("Demarrer"); }
  void Arreter() { FAppels.Noter("Arreter"); }
  const std::vector<std::string>& Appels() const { return FAppels.Appels(); }
  TJournalAppels& JournalAppels() { return FAppels; }
  const String& DossierJournalConsole() const { return FDossierJournalConsole; }
  const String& FichierDeclarationTests() const { return FFichierDeclarationTests; }

 private:
  IPtr<IInformationApplication> FInformation;
  String FDossierJournalConsole;
  String FFichierDeclarationTests;
  IPtr<ICustomJournal> FJournalEmail;
  TJournalAppels FAppels{"AdministrationHttp"};
};

}  // namespace ql
