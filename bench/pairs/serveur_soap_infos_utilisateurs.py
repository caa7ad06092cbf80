#!/usr/bin/python3
"""The peer of GestionUtilisateursSoapBench: a raw HTTP SOAP server written
with Python's standard library alone (http.server, xml.etree.ElementTree), no
SOAP stack. It serves one operation, GetInfosUtilisateurs, over the same
records as the controller: read at start from a request and its answer as
the controller exchanged them (the idents of the one, the records of the
other, in the same order).

For each POST it does what a SOAP service does: parse the envelope, find
the idents, look each one up (an unknown one fails the call with a SOAP
fault), build the answer's elements record by record and serialise the
envelope. HTTP/1.1 with keep-alive, on 127.0.0.1 only.

Usage: serveur_soap_infos_utilisateurs.py <request file> <answer file>
Writes "PORT <n>" once it listens; a POST to "/fin" stops it."""
import http.server
import sys
import xml.etree.ElementTree as ET

ENV = "http://www.w3.org/2003/05/soap-envelope"


def local(etiquette):
    return etiquette.rsplit("}", 1)[-1]


def champs(element):
    """A record as (tag, text, children) tuples, the form the server keeps."""
    return [(e.tag, e.text, champs(e)) for e in element]


def construire(parent, enregistrement):
    for etiquette, texte, enfants in enregistrement:
        e = ET.SubElement(parent, etiquette)
        e.text = texte
        construire(e, enfants)


def charger(fichier_requete, fichier_reponse):
    requete = ET.parse(fichier_requete).getroot()
    reponse = ET.parse(fichier_reponse).getroot()
    idents = [int(e.text) for e in requete.iter() if local(e.tag) == "item"]
    retour = next(e for e in reponse.iter() if local(e.tag) == "return")
    operation = next(e for e in reponse.iter() if local(e.tag) == "GetInfosUtilisateursResponse")
    enregistrements = [champs(item) for item in retour]
    if len(idents) != len(enregistrements):
        raise SystemExit("request and answer differ")
    return dict(zip(idents, enregistrements)), operation.tag, retour.tag, retour[0].tag


def main():
    enregistrements, balise_operation, balise_retour, balise_item = charger(sys.argv[1], sys.argv[2])
    ET.register_namespace("env", ENV)

    class Traitement(http.server.BaseHTTPRequestHandler):
        protocol_version = "HTTP/1.1"

        def log_message(self, *args):
            pass

        def envoyer(self, corps, code=200):
            self.send_response(code)
            self.send_header("Content-Type", "application/soap+xml; charset=utf-8")
            self.send_header("Content-Length", str(len(corps)))
            self.end_headers()
            self.wfile.write(corps)

        def do_POST(self):
            corps = self.rfile.read(int(self.headers.get("Content-Length", "0")))
            if self.path == "/fin":
                self.server.fin = True
                self.envoyer(b"")
                return
            enveloppe = ET.Element("{%s}Envelope" % ENV)
            body = ET.SubElement(enveloppe, "{%s}Body" % ENV)
            try:
                requete = ET.fromstring(corps)
                idents = [int(e.text) for e in requete.iter() if local(e.tag) == "item"]
                reponse = ET.SubElement(body, balise_operation)
                retour = ET.SubElement(reponse, balise_retour)
                for ident in idents:
                    construire(ET.SubElement(retour, balise_item), enregistrements[ident])
            except (ET.ParseError, ValueError, KeyError) as erreur:
                body.clear()
                faute = ET.SubElement(body, "{%s}Fault" % ENV)
                ET.SubElement(ET.SubElement(faute, "{%s}Code" % ENV), "{%s}Value" % ENV).text = "env:Receiver"
                ET.SubElement(ET.SubElement(faute, "{%s}Reason" % ENV), "{%s}Text" % ENV).text = str(erreur)
            self.envoyer(ET.tostring(enveloppe, encoding="utf-8", xml_declaration=True))

    serveur = http.server.HTTPServer(("127.0.0.1", 0), Traitement)
    serveur.fin = False
    print("PORT", serveur.server_address[1], flush=True)
    while not serveur.fin:
        serveur.handle_request()


if __name__ == "__main__":
    main()
