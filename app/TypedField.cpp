/*
 * Ties one spin box and its line edit to the shared list of TypedFields for as long as the field
 * lives. take, typedKey and leave decide whether a typed text becomes the value, using the derived
 * field's problemWith and valueText. mark and unmark put on and take off the red frame and
 * tooltip, and tell TypedFields each time. textChanged follows only a field already marked,
 * dropping the mark once the text is right.
 */
#include "app/TypedField.h"

#include <QAbstractSpinBox>
#include <QKeyEvent>
#include <QLineEdit>

TypedField::TypedField(QAbstractSpinBox* box, QLineEdit* edit) : box_(box), edit_(edit)
{
    // The lambda calls into this field, which is no QObject, so the destructor cuts the connection
    // itself.
    textConnection_ =
        QObject::connect(edit_, &QLineEdit::textChanged, box_, [this] { textChanged(); });
    TypedFields::instance().add(this);
}

TypedField::~TypedField()
{
    QObject::disconnect(textConnection_);
    TypedFields::instance().remove(this);
}

void TypedField::setRole(const QString& name, unsigned use)
{
    name_ = name;
    use_ = use;
}

bool TypedField::take()
{
    const QString typed = box_->text();
    // A text that matches the value's own text is nothing to take, and it clears any mark.
    if (typed == valueText()) {
        unmark();
        return true;
    }
    const QString why = problemWith(typed);
    if (!why.isEmpty()) {
        mark(why);
        return false;
    }
    // The spin box reads the text as problemWith did and shows the value
    // rounded to its decimals.
    box_->interpretText();
    unmark();
    return true;
}

QString TypedField::unreadableText(const QString& text)
{
    return text.trimmed().isEmpty() ? tr("no number is typed")
                                    : tr("\"%1\" is no number").arg(text.trimmed());
}

QString TypedField::outsideText(const QString& value, const QString& minimum,
                                const QString& maximum)
{
    return tr("%1 lies outside %2 to %3").arg(value, minimum, maximum);
}

void TypedField::leave(const std::function<void()>& spinBoxLeave)
{
    take();
    keepMarked(spinBoxLeave);
}

void TypedField::keepMarked(const std::function<void()>& spinBoxHandler)
{
    if (!marked_) {
        spinBoxHandler();
        return;
    }
    const QString typed = edit_->text();
    holding_ = true;
    spinBoxHandler();
    // Only a text the handler changed is written back.
    if (edit_->text() != typed) {
        edit_->setText(typed);
    }
    holding_ = false;
}

bool TypedField::typedKey(QKeyEvent* event)
{
    const bool typed = box_->text() != valueText();
    if (event->key() == Qt::Key_Escape && typed) {
        edit_->setText(valueText());
        edit_->selectAll();
        event->accept();
        return true;
    }
    // A readable text falls through with false, so the spin box's own key handling takes it.
    if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) && typed) {
        const QString why = problemWith(box_->text());
        if (!why.isEmpty()) {
            mark(why);
            event->accept();
            return true;
        }
    }
    return false;
}

void TypedField::textChanged()
{
    // A mark goes once the text is corrected; an unmarked field is marked
    // only when its text is to be taken.
    if (!marked_ || holding_) {
        return;
    }
    const QString text = box_->text();
    const QString why = text == valueText() ? QString() : problemWith(text);
    if (why.isEmpty()) {
        unmark();
    } else {
        mark(why);
    }
}

void TypedField::mark(const QString& problem)
{
    if (marked_ && problem == problem_) {
        return;
    }
    if (!marked_) {
        // The box's own tooltip and style are saved only on the first mark, so a second reason
        // does not save the red frame as the original.
        toolTip_ = box_->toolTip();
        styleSheet_ = box_->styleSheet();
        box_->setStyleSheet(QStringLiteral("QAbstractSpinBox { border: 2px solid red; }"));
    }
    marked_ = true;
    problem_ = problem;
    box_->setToolTip(problem);
    TypedFields::instance().announceMarks();
}

void TypedField::unmark()
{
    if (!marked_) {
        return;
    }
    marked_ = false;
    problem_.clear();
    box_->setToolTip(toolTip_);
    box_->setStyleSheet(styleSheet_);
    TypedFields::instance().announceMarks();
}
