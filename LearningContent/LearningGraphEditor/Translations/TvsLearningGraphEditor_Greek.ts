<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="el_GR">
<context>
    <name>Talvessa::TvsQLearningGraphEditorWidget</name>
    <message>
        <source>%1 is in this Learning Scenario already</source>
        <translation>Το «%1» υπάρχει ήδη σε αυτό το σενάριο μάθησης</translation>
    </message>
    <message>
        <source>Please enter a description.</source>
        <translation>Εισαγάγετε μια περιγραφή.</translation>
    </message>
    <message>
        <source>Change the description of the current Learning Scenario.</source>
        <translation>Αλλαγή της περιγραφής του τρέχοντος σεναρίου μάθησης.</translation>
    </message>
    <message>
        <source>Rename the current Learning Scenario.</source>
        <translation>Μετονομασία του τρέχοντος σεναρίου μάθησης.</translation>
    </message>
    <message>
        <source>Right-click in the blank space of the edition area to create a new node (Learning Goal or Learning objective).
Right-click a node or an edge to edit or delete it. Double-click a Learning objective node to open it in an editor.
Drag and drop a node with the left mouse button to move it around.
Drag and drop from a node to another with the right mouse button to create an edge between the two nodes. You can only create edges between Learning Goals and from a Learning objective to a Learning Goal.</source>
        <translation>Κάντε δεξί κλικ στον κενό χώρο της περιοχής επεξεργασίας για να δημιουργήσετε νέο κόμβο (σκοπό μάθησης ή μαθησιακό στόχο).
Κάντε δεξί κλικ σε έναν κόμβο ή μια ακμή για να τον επεξεργαστείτε ή να τον διαγράψετε. Κάντε διπλό κλικ σε έναν κόμβο μαθησιακού στόχου για να τον ανοίξετε σε επεξεργαστή.
Σύρετε έναν κόμβο με το αριστερό κουμπί του ποντικιού για να τον μετακινήσετε.
Σύρετε από έναν κόμβο σε άλλον με το δεξί κουμπί του ποντικιού για να δημιουργήσετε ακμή ανάμεσά τους. Ακμές δημιουργούνται μόνο μεταξύ σκοπών μάθησης και από έναν μαθησιακό στόχο προς έναν σκοπό μάθησης.</translation>
    </message>
    <message>
        <source>Create Learning Goal</source>
        <translation>Δημιουργία σκοπού μάθησης</translation>
    </message>
    <message>
        <source>Create Learning objective</source>
        <translation>Δημιουργία μαθησιακού στόχου</translation>
    </message>
    <message>
        <source>Rename</source>
        <translation>Μετονομασία</translation>
    </message>
    <message>
        <source>Open in an editor...</source>
        <translation>Άνοιγμα σε επεξεργαστή...</translation>
    </message>
    <message>
        <source>Delete</source>
        <translation>Διαγραφή</translation>
    </message>
    <message>
        <source>Browse Learning objectives: </source>
        <translation>Περιήγηση στους μαθησιακούς στόχους: </translation>
    </message>
    <message>
        <source>Add to graph</source>
        <translation>Προσθήκη στον γράφο</translation>
    </message>
    <message>
        <source>Add this Learning objective to the current Learning Scenario.</source>
        <translation>Προσθήκη αυτού του μαθησιακού στόχου στο τρέχον σενάριο μάθησης.</translation>
    </message>
    <message>
        <source>Refresh the list of Learning objectives.</source>
        <translation>Ανανέωση της λίστας μαθησιακών στόχων.</translation>
    </message>
    <message>
        <source>Type in a text to filter Learning objectives by name.</source>
        <translation>Πληκτρολογήστε κείμενο για να φιλτράρετε τους μαθησιακούς στόχους κατά όνομα.</translation>
    </message>
    <message>
        <source>This is the list of all Learning objectives currently stored on the server. Hover over one and click Add to add it to the current Learning Scenario.</source>
        <translation>Αυτή είναι η λίστα όλων των μαθησιακών στόχων που είναι αποθηκευμένοι στον διακομιστή. Περάστε τον δείκτη πάνω από έναν και πατήστε Προσθήκη για να τον προσθέσετε στο τρέχον σενάριο μάθησης.</translation>
    </message>
    <message>
        <source>New Learning Scenario</source>
        <translation>Νέο σενάριο μάθησης</translation>
    </message>
    <message>
        <source>Learning Scenario</source>
        <translation>Σενάριο μάθησης</translation>
    </message>
    <message>
        <source>Do you want to save the Learning Scenario %1?</source>
        <translation>Θέλετε να αποθηκεύσετε το σενάριο μάθησης «%1»;</translation>
    </message>
    <message>
        <source>Learning Goal</source>
        <translation>Σκοπός μάθησης</translation>
    </message>
    <message>
        <source>The Learning Scenario &apos;%1&apos; is valid</source>
        <translation>Το σενάριο μάθησης «%1» είναι έγκυρο</translation>
    </message>
    <message>
        <source>The Learning Objective &apos;%1&apos; must contain a Learning Activity to be valid</source>
        <translation>Ο μαθησιακός στόχος «%1» πρέπει να περιέχει μια μαθησιακή δραστηριότητα για να είναι έγκυρος</translation>
    </message>
    <message>
        <source>The Learning Activity &apos;%1&apos; must contain an execution to be valid</source>
        <translation>Η μαθησιακή δραστηριότητα «%1» πρέπει να περιέχει μια εκτέλεση για να είναι έγκυρη</translation>
    </message>
    <message>
        <source>The Learning Activity &apos;%1&apos; execution must contain a PA condition to be valid</source>
        <translation>Η εκτέλεση της μαθησιακής δραστηριότητας «%1» πρέπει να περιέχει μια συνθήκη PA για να είναι έγκυρη</translation>
    </message>
    <message>
        <source>The Learning Activity &apos;%1&apos; execution must contain a condition &apos;%2&apos; to be valid</source>
        <translation>Η εκτέλεση της μαθησιακής δραστηριότητας «%1» πρέπει να περιέχει μια συνθήκη «%2» για να είναι έγκυρη</translation>
    </message>
    <message>
        <source>Learning Scenarios</source>
        <translation>Σενάρια μάθησης</translation>
    </message>
    <message>
        <source>Select a Learning Scenario: </source>
        <translation>Επιλέξτε ένα σενάριο μάθησης: </translation>
    </message>
    <message>
        <source>Open this Learning Scenario in the editor.</source>
        <translation>Άνοιγμα αυτού του σεναρίου μάθησης στον επεξεργαστή.</translation>
    </message>
    <message>
        <source>Refresh the list of Learning Scenarios.</source>
        <translation>Ανανέωση της λίστας σεναρίων μάθησης.</translation>
    </message>
    <message>
        <source>Type in a text to filter Learning Scenarios by name.</source>
        <translation>Πληκτρολογήστε κείμενο για να φιλτράρετε τα σενάρια μάθησης κατά όνομα.</translation>
    </message>
    <message>
        <source>This is the list of all Learning Scenarios currently stored on the server. Hover over one and click Open to open it in the editor.</source>
        <translation>Αυτή είναι η λίστα όλων των σεναρίων μάθησης που είναι αποθηκευμένα στον διακομιστή. Περάστε τον δείκτη πάνω από ένα και πατήστε Άνοιγμα για να το ανοίξετε στον επεξεργαστή.</translation>
    </message>
    <message>
        <source>GRAPHSON files (*.graphson)</source>
        <translation>Αρχεία GRAPHSON (*.graphson)</translation>
    </message>
    <message>
        <source>FAILURE: %1 could not be opened as a Learning Scenario (%2)</source>
        <translation>ΑΠΟΤΥΧΙΑ: το %1 δεν ήταν δυνατό να ανοιχτεί ως σενάριο μάθησης (%2)</translation>
    </message>
    <message>
        <source>its vertices or edges are not lists</source>
        <translation>οι κορυφές ή οι ακμές του δεν είναι λίστες</translation>
    </message>
    <message>
        <source>a vertex has no identifier</source>
        <translation>μια κορυφή δεν έχει αναγνωριστικό</translation>
    </message>
    <message>
        <source>two vertices share the identifier %1</source>
        <translation>δύο κορυφές έχουν το ίδιο αναγνωριστικό %1</translation>
    </message>
    <message>
        <source>the edge %1 joins a vertex the graph does not hold</source>
        <translation>η ακμή %1 συνδέει μια κορυφή που δεν υπάρχει στον γράφο</translation>
    </message>
    <message>
        <source>the edge %1 leads into a Learning objective</source>
        <translation>η ακμή %1 οδηγεί σε μαθησιακό στόχο</translation>
    </message>
    <message>
        <source>%1 (Learning Scenario)</source>
        <translation>%1 (σενάριο)</translation>
    </message>
    <message>
        <source>Loading...</source>
        <translation>Φόρτωση...</translation>
    </message>
    <message>
        <source>Node settings</source>
        <translation>Ρυθμίσεις κόμβου</translation>
    </message>
    <message>
        <source>Name</source>
        <translation>Όνομα</translation>
    </message>
    <message>
        <source>Enter name</source>
        <translation>Εισαγάγετε όνομα</translation>
    </message>
    <message>
        <source>Edge settings</source>
        <translation>Ρυθμίσεις ακμής</translation>
    </message>
    <message>
        <source>Weight</source>
        <translation>Βάρος</translation>
    </message>
    <message>
        <source>Missing on the server</source>
        <translation>Δεν υπάρχει στον διακομιστή</translation>
    </message>
    <message>
        <source>The Learning Objective &apos;%1&apos; is not on the server: delete it from the Learning Scenario.</source>
        <translation>Ο μαθησιακός στόχος «%1» δεν υπάρχει στον διακομιστή: διαγράψτε τον από το σενάριο μάθησης.</translation>
    </message>
    <message>
        <source>The Learning Objective &apos;%1&apos; could not be read from the server.</source>
        <translation>Ο μαθησιακός στόχος «%1» δεν ήταν δυνατό να διαβαστεί από τον διακομιστή.</translation>
    </message>
    <message>
        <source>The Learning Activity &apos;%1&apos; could not be read from the server.</source>
        <translation>Η μαθησιακή δραστηριότητα «%1» δεν ήταν δυνατό να διαβαστεί από τον διακομιστή.</translation>
    </message>
    <message>
        <source>The Learning Objective &apos;%1&apos; is still being read from the server: check again once it has arrived.</source>
        <translation>Ο μαθησιακός στόχος «%1» διαβάζεται ακόμη από τον διακομιστή: ελέγξτε ξανά μόλις φτάσει.</translation>
    </message>
    <message>
        <source>The Learning Activity &apos;%1&apos; is still being read from the server: check again once it has arrived.</source>
        <translation>Η μαθησιακή δραστηριότητα «%1» διαβάζεται ακόμη από τον διακομιστή: ελέγξτε ξανά μόλις φτάσει.</translation>
    </message>
    <message>
        <source>No edge: these two are joined already.</source>
        <translation>Καμία ακμή: αυτοί οι δύο είναι ήδη συνδεδεμένοι.</translation>
    </message>
    <message>
        <source>No edge: an edge cannot start and end on the same node.</source>
        <translation>Καμία ακμή: μια ακμή δεν μπορεί να αρχίζει και να τελειώνει στον ίδιο κόμβο.</translation>
    </message>
    <message>
        <source>No edge: an edge may leave a Learning objective but never end on one.</source>
        <translation>Καμία ακμή: μια ακμή μπορεί να ξεκινά από έναν μαθησιακό στόχο αλλά ποτέ να καταλήγει σε έναν.</translation>
    </message>
    <message>
        <source>Metadata edition</source>
        <translation>Επεξεργασία μεταδεδομένων</translation>
    </message>
</context>
<context>
    <name>TvsQLearningGraphEditorWidget</name>
    <message>
        <source>Create a new Learning Graph.</source>
        <translation>Δημιουργία νέου σεναρίου μάθησης.</translation>
    </message>
    <message>
        <source>Open a Learning Graph from the cloud.</source>
        <translation>Άνοιγμα σεναρίου μάθησης από το νέφος.</translation>
    </message>
    <message>
        <source>Save the current Learning Graph to the cloud.</source>
        <translation>Αποθήκευση του τρέχοντος σεναρίου μάθησης στο νέφος.</translation>
    </message>
    <message>
        <source>Open a Learning Graph from a file.</source>
        <translation>Άνοιγμα σεναρίου μάθησης από αρχείο.</translation>
    </message>
    <message>
        <source>Save the current Learning Graph to a file.</source>
        <translation>Αποθήκευση του τρέχοντος σεναρίου μάθησης σε αρχείο.</translation>
    </message>
    <message>
        <source>Add Metadata to the Learning Scenario</source>
        <translation>Προσθήκη μεταδεδομένων στο σενάριο μάθησης</translation>
    </message>
    <message>
        <source>Check the validity of the Learning Scenario</source>
        <translation>Έλεγχος της εγκυρότητας του σεναρίου μάθησης</translation>
    </message>
</context>
<context>
    <name>TvsQSmartLearningAtomNodeEditionWidget</name>
    <message>
        <source>Name: </source>
        <translation>Όνομα: </translation>
    </message>
    <message>
        <source>Open in SLA Editor</source>
        <translation>Άνοιγμα στον επεξεργαστή SLA</translation>
    </message>
</context>
</TS>
