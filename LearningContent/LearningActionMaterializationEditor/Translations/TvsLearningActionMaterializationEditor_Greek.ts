<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="el_GR">
<context>
    <name>Talvessa::TvsQLAMConditionWidget</name>
    <message>
        <source>Learner</source>
        <translation>Εκπαιδευόμενος</translation>
    </message>
    <message>
        <source>Global Disabilities</source>
        <translation>Αναπηρίες</translation>
    </message>
    <message>
        <source>Environment</source>
        <translation>Περιβάλλον</translation>
    </message>
    <message>
        <source>Platform Agent</source>
        <translation>Πράκτορας πλατφόρμας</translation>
    </message>
    <message>
        <source>Difficulty</source>
        <translation>Δυσκολία</translation>
    </message>
</context>
<context>
    <name>Talvessa::TvsQLAMConditionsEditorDialog</name>
    <message>
        <source>Select the conditions that you want this Condition node to fullfil.</source>
        <translation>Επιλέξτε τις συνθήκες που πρέπει να πληροί αυτός ο κόμβος Συνθήκης.</translation>
    </message>
</context>
<context>
    <name>Talvessa::TvsQLearningActionMaterializationEditorWidget</name>
    <message>
        <source>Identifier: %1</source>
        <translation>Αναγνωριστικό: %1</translation>
    </message>
    <message>
        <source>Description: %1</source>
        <translation>Περιγραφή: %1</translation>
    </message>
    <message>
        <source>Browse Learning Materials: </source>
        <translation>Περιήγηση στο εκπαιδευτικό υλικό: </translation>
    </message>
    <message>
        <source>Add to graph</source>
        <translation>Προσθήκη στον γράφο</translation>
    </message>
    <message>
        <source>Add this Learning Material to the current Learning activity execution.</source>
        <translation>Προσθήκη αυτού του εκπαιδευτικού υλικού στην εκτέλεση της τρέχουσας μαθησιακής δραστηριότητας.</translation>
    </message>
    <message>
        <source>Refresh the list of Learning Materials.</source>
        <translation>Ανανέωση της λίστας εκπαιδευτικού υλικού.</translation>
    </message>
    <message>
        <source>Type in a text to filter Learning Materials by name.</source>
        <translation>Πληκτρολογήστε κείμενο για να φιλτράρετε το εκπαιδευτικό υλικό κατά όνομα.</translation>
    </message>
    <message>
        <source>This is the list of all Learning Materials currently stored on the server. Hover over one and click Add to add it to the current Learning activity execution.</source>
        <translation>Αυτή είναι η λίστα όλου του εκπαιδευτικού υλικού που είναι αποθηκευμένο στον διακομιστή. Περάστε τον δείκτη πάνω από ένα και πατήστε «Προσθήκη στον γράφο» για να το προσθέσετε στην εκτέλεση της τρέχουσας μαθησιακής δραστηριότητας.</translation>
    </message>
    <message>
        <source>Create Condition</source>
        <translation>Δημιουργία συνθήκης</translation>
    </message>
    <message>
        <source>Delete</source>
        <translation>Διαγραφή</translation>
    </message>
    <message>
        <source>Edit</source>
        <translation>Επεξεργασία</translation>
    </message>
    <message>
        <source>Duplicate</source>
        <translation>Αντιγραφή</translation>
    </message>
    <message>
        <source>Edit Condition</source>
        <translation>Επεξεργασία Συνθήκης</translation>
    </message>
    <message>
        <source>Condition</source>
        <translation>Συνθήκη</translation>
    </message>
    <message>
        <source>No edge: learners with %1 cannot use &quot;%2&quot;, which needs %3.</source>
        <translation>Δεν είναι δυνατή η σύνδεση: το «%2» απαιτεί «%3», που οι μαθητές με «%1» δεν μπορούν να χρησιμοποιήσουν.</translation>
    </message>
    <message>
        <source>No edge: an edge goes from a Condition to a learning material.</source>
        <translation>Δεν είναι δυνατή η σύνδεση: μια σύνδεση πηγαίνει από μια συνθήκη σε ένα μαθησιακό υλικό.</translation>
    </message>
    <message>
        <source>No edge: these two are joined already.</source>
        <translation>Δεν είναι δυνατή η σύνδεση: αυτά τα δύο είναι ήδη συνδεδεμένα.</translation>
    </message>
    <message>
        <source>No edge: an edge cannot start and end on the same node.</source>
        <translation>Δεν είναι δυνατή η σύνδεση: μια σύνδεση δεν μπορεί να αρχίζει και να τελειώνει στον ίδιο κόμβο.</translation>
    </message>
    <message>
        <source>%1 is in this Learning Activity already</source>
        <translation>Το «%1» υπάρχει ήδη σε αυτήν τη μαθησιακή δραστηριότητα</translation>
    </message>
    <message>
        <source> or </source>
        <translation> ή </translation>
    </message>
    <message>
        <source>%1: %2</source>
        <translation>%1: %2</translation>
    </message>
    <message>
        <source>Interactions: %1</source>
        <translation>Αλληλεπιδράσεις: %1</translation>
    </message>
    <message>
        <source>Device type allowed: %1</source>
        <translation>Επιτρεπόμενοι τύποι συσκευών: %1</translation>
    </message>
    <message>
        <source>Mobile/Smartphone/Tablet</source>
        <translation>Κινητό/Έξυπνο κινητό/Ταμπλέτα</translation>
    </message>
    <message>
        <source>Desktop/Laptop/Mobile</source>
        <translation>Επιτραπέζιος υπολογιστής/Φορητός υπολογιστής/Κινητό</translation>
    </message>
    <message>
        <source>Desktop/Laptop</source>
        <translation>Επιτραπέζιος υπολογιστής/Φορητός υπολογιστής</translation>
    </message>
</context>
<context>
    <name>TvsQLAMConditionWidget</name>
    <message>
        <source>TextLabel</source>
        <translation>Κείμενο</translation>
    </message>
</context>
<context>
    <name>TvsQLAMConditionsEditorDialog</name>
    <message>
        <source>Dialog</source>
        <translation>Διάλογος</translation>
    </message>
    <message>
        <source>Ok</source>
        <translation>Εντάξει</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Άκυρο</translation>
    </message>
</context>
</TS>
