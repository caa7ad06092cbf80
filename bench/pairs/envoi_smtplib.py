# Peer of ClientSmtpBench: python's smtplib sends the mail read from standard
# input (bytes, CR LF lines) the number of times given, over one connection
# to 127.0.0.1:<port>, from and to the addresses given; prints the seconds
# from the connection to the answer to QUIT, then the mails the server
# accepted.
import smtplib
import sys
import time

port, nombre, expediteur, destinataire = int(sys.argv[1]), int(sys.argv[2]), sys.argv[3], sys.argv[4]
donnees = sys.stdin.buffer.read()
acceptes = 0
debut = time.perf_counter()
client = smtplib.SMTP("127.0.0.1", port, local_hostname="poste.exemple.fr")
for _ in range(nombre):
    if not client.sendmail(expediteur, [destinataire], donnees):
        acceptes += 1
client.quit()
print("%.6f" % (time.perf_counter() - debut))
print(acceptes)
